// Whether these tests, and the programs they run, were built with
// AddressSanitizer: such a build watches memory accesses that the normal
// one does not, and spends several times the processor time and memory.
#pragma once

namespace tovrin_test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitizerBuild = true;
#else
inline constexpr bool sanitizerBuild = false;
#endif
#else
inline constexpr bool sanitizerBuild = false;
#endif

}  // namespace tovrin_test
