#pragma once

#include <string>

namespace merivs {

// The shortest decimal text that reads back to exactly `value` as a float
// ("0.15", "1e+09", "-0"). `value` is finite.
std::string float_text(float value);

}  // namespace merivs
