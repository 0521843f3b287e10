#pragma once

// Whether the build runs under AddressSanitizer, whose shadow memory does not mix with
// address-space limits or resident-memory measurements.
#if defined(__SANITIZE_ADDRESS__)
#define MIXCAL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIXCAL_UNDER_ASAN 1
#endif
#endif
#ifndef MIXCAL_UNDER_ASAN
#define MIXCAL_UNDER_ASAN 0
#endif
