#pragma once
// The one place that bridges C++20 library parts that an older libc++ (the web build's, version 13)
// lacks, so game code is written once against the names below.
//   - coroutines: <coroutine>, or the same types from <experimental/coroutine>
//   - floating-point from_chars / to_chars: stdx::from_chars and stdx::to_chars, the library's
//     own where it has them, else the C library's correctly rounded conversions
#include <charconv>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
namespace stdx {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace stdx
#else
#include <experimental/coroutine>
namespace stdx {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace stdx
#endif

#if defined(__cpp_lib_to_chars)
#define SKYHOP_STD_FLOAT_FROM_CHARS 1
#endif
#if defined(__cpp_lib_to_chars) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000)
#define SKYHOP_STD_FLOAT_TO_CHARS 1
#endif

namespace stdx {
using std::chars_format;
using std::from_chars;
using std::from_chars_result;
using std::to_chars;
using std::to_chars_result;

#if !defined(SKYHOP_STD_FLOAT_FROM_CHARS)
// As std::from_chars for chars_format::general: an optional "-", decimal digits with an optional
// fraction and exponent, or "inf"/"infinity"/"nan"; no leading blanks, no "+", no hex. Out of
// range (overflow, or underflow to zero) reports result_out_of_range and leaves `value` alone.
from_chars_result from_chars(const char* first, const char* last, double& value);
from_chars_result from_chars(const char* first, const char* last, float& value);
#endif

#if !defined(SKYHOP_STD_FLOAT_TO_CHARS)
// As std::to_chars(first, last, value, chars_format::scientific): the shortest digits that read
// back as `value`, as "d.ddde+XX".
to_chars_result to_chars(char* first, char* last, float value, chars_format fmt);
to_chars_result to_chars(char* first, char* last, double value, chars_format fmt);
#endif
}  // namespace stdx
