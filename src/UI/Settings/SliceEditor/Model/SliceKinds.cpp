// The model library needs one source to exist; the slice editor's rules come in files of their own.
