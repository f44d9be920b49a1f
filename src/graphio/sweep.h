// A sweep over the values of --density or --threshold: each network
// analysed at each value, its files named after the value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace smallworld::graphio {

struct Sweep {
    std::string asGiven;             // for the table's edge_rule
    std::vector<double> values;      // ascending, each once
    std::vector<std::string> names;  // each value as the file names spell it
};

// Whether an option's value asks for a sweep: a list ("0.1,0.2") or a range
// ("0.05:0.5:0.05").
bool isSweep(std::string_view text);

// Reads a list or a range start:stop:step (stop included when the steps
// reach it within a millionth of a step). Each value is spelt with as many
// decimals as the most precise number given, its integer digits padded with
// zeros to the widest, so that the names of a sweep sort as its values do;
// the value computed is the one so spelt. A density's values must be above
// 0 and at most 1. False with the reason.
bool parseSweep(std::string_view text, bool density, Sweep& sweep, std::string& reason);

// The area under a measure's curve over the sweep's values (the trapezoid
// rule, in the values' own units); NaN when any point is not finite.
double areaUnder(const std::vector<double>& values, const std::vector<double>& measure);

// A density as a decimal: one within 4 units in the last place of a decimal
// of at most 12 significant digits is that decimal (0.06999999999999999,
// what 0.01:0.01:0.1 holds in MATLAB, numpy and R, is 0.07), so that a
// density typed as text and one computed give the same edges; others as
// they are.
double decimalDensity(double density);

}  // namespace smallworld::graphio
