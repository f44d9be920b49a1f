// The number format of every double the tool writes, on the console and in
// result files, the same on every platform: printf's %g with precision 6,
// with an exponent of at least three digits (1.5e+007, 1.234e-005).
#pragma once

#include <string>

namespace smallworld {

std::string formatNumber(double value);

// The shortest text that reads back as the same double (std::to_chars):
// 0.1, 1e+07, inf, -nan. What the tables and the ratio files hold.
std::string shortestNumber(double value);

}  // namespace smallworld
