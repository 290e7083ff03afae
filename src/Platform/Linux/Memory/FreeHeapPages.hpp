#pragma once

namespace orvane::linux_platform {

// Hands the whole free pages scattered over the heaps back to the system: memory a large piece of work freed (a file
// read and dropped, pictures of a closed window) otherwise stays with the program for its life. Any thread.
void releaseFreeHeapPages();

} // namespace orvane::linux_platform
