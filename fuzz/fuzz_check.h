#pragma once

#include <cstdio>
#include <cstdlib>

namespace merivs::fuzz {

// A broken invariant is a crash for libFuzzer, which then keeps the input.
inline void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace merivs::fuzz
