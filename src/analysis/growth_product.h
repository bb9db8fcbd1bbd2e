#pragma once

namespace merivs {

// a * b * c multiplied left to right in x87 extended precision (a 64-bit
// significand, round to nearest even), then rounded to float: the very bits an
// x86 `long double` gives, computed in integers so that every platform (aarch64,
// macOS, WebAssembly) gets them too.
float extended_product(float a, float b, float c);

}  // namespace merivs
