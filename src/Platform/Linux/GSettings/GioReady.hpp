#pragma once

namespace orvane::linux_platform {

// Settles GIO's one-time set-up (its modules, the default file system, the settings back-end, the desktop entries'
// types) on the calling thread. GIO sets each of these up on first use under locks of its own, and two threads that
// start two of them at once can each wait for the other for ever (the settings back-end on the main thread, the
// desktop entries' scan on its own). Call it once, before any thread of the program uses GIO; from then on each
// is set up and threads only read them. It changes the environment for a moment, so the program calls it before its
// first thread starts; later calls do nothing. Waits on nothing outside the process (it reads the installed GIO modules);
// the file system it sets up is the local one, which waits on no session bus.
void makeGioReady();

} // namespace orvane::linux_platform
