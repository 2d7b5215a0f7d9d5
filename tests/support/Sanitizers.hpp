#pragma once

// True in a build under AddressSanitizer (gcc defines __SANITIZE_ADDRESS__, clang answers
// __has_feature). The long property and soak tests run fewer rounds there: the sanitizers make
// them tens of times slower, and the plain build runs them in full.
#if defined(__SANITIZE_ADDRESS__)
#define RIVETFALL_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RIVETFALL_TEST_UNDER_ASAN 1
#endif
#endif

namespace rivetfall::testing {

#if defined(RIVETFALL_TEST_UNDER_ASAN)
inline constexpr bool UNDER_SANITIZER = true;
#else
inline constexpr bool UNDER_SANITIZER = false;
#endif

/// The number of rounds a long test runs: all of them in a plain build, `sanitized` under the
/// sanitizers.
constexpr int rounds(int plain, int sanitized)
{
    return UNDER_SANITIZER ? sanitized : plain;
}

} // namespace rivetfall::testing
