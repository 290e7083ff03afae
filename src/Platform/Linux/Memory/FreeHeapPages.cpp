#include "Platform/Linux/Memory/FreeHeapPages.hpp"

#include "Platform/Linux/Memory/AddressSanitizer.hpp"

#include <malloc.h>

#if ORVANE_ADDRESS_SANITIZER
// The sanitizer's allocator keeps freed blocks aside for a while before it hands them back; this is its way to what
// malloc_trim does for the C library's.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace orvane::linux_platform {

void releaseFreeHeapPages() {
    malloc_trim(0);
#if ORVANE_ADDRESS_SANITIZER
    __sanitizer_purge_allocator();
#endif
}

} // namespace orvane::linux_platform
