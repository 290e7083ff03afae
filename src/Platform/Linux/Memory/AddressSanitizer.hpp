#pragma once

// ORVANE_ADDRESS_SANITIZER is 1 in a build checked by AddressSanitizer, whose allocator stands in for the C
// library's: malloc_trim and mallinfo2 see nothing of what the program holds there.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#endif
