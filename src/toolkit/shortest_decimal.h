#pragma once

#include <cstdint>

namespace merivs {

// The double nearest to a plain decimal (digits with an optional decimal
// mark, `point`, an optional E exponent, no sign), where that is quick to
// find exactly: up to 15 digits and a power of ten of at most 22 either
// way; false for anything else. The figure comes back through `number`,
// not in an optional, which the compiler builds in memory byte by byte
// and reads back whole, a wait on every cell of a table.
bool quick_decimal(const char* first, const char* last, double& number, char point = '.');

// `value` as std::to_chars writes it in its plain form (the shortest digits
// that read back, fixed or scientific notation, whichever is shorter), where
// those digits read back through the program's own reader too, which goes
// through double precision first. Writes at most 24 characters but uses up
// to 32 characters of room, and returns the end. Zero, infinities and NaN,
// and the three floats whose shortest digits the reader reads otherwise, are
// left to `otherwise`, whose end it returns.
char* write_shortest_quickly(char* out, float value, char* (*otherwise)(char* out, float value));

}  // namespace merivs
