# Run by `cmake --install`: writes the desktop entry for the prefix being installed into, which may differ from the
# one the build was configured with (`cmake --install <build> --prefix <dir>`). The entry starts the program by its
# full path, so a session whose PATH lacks the prefix finds it too; DESTDIR (a package's staging folder) is where
# the file goes, never part of the path the entry names.
#
# Set by the install code: ORVANE_BINDIR, ORVANE_DATADIR (as GNUInstallDirs gives them: relative to the prefix or
# absolute), ORVANE_ENTRY_TEMPLATE, ORVANE_ENTRY_STAGED (where the filled-in entry is written before installing).
include(${CMAKE_CURRENT_LIST_DIR}/DesktopEntryExec.cmake)

foreach(folder BINDIR DATADIR)
  if(IS_ABSOLUTE "${ORVANE_${folder}}")
    set(orvane_${folder} "${ORVANE_${folder}}")
  else()
    set(orvane_${folder} "${CMAKE_INSTALL_PREFIX}/${ORVANE_${folder}}")
  endif()
endforeach()

orvane_exec_line("${orvane_BINDIR}/orvane" ORVANE_EXEC)
configure_file("${ORVANE_ENTRY_TEMPLATE}" "${ORVANE_ENTRY_STAGED}" @ONLY)
file(INSTALL DESTINATION "${orvane_DATADIR}/applications" TYPE FILE FILES "${ORVANE_ENTRY_STAGED}")
