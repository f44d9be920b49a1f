/*
 * Parses a list or range of values into ascending numbers with matching file-name spellings, and
 * holds the arithmetic that goes with such values. parseSweep checks each field as text, expands a
 * range, rounds every value to the decimals typed, then sorts, drops duplicates and pads the
 * names. The rounding has to come before the duplicates are dropped, since equality is tested
 * exactly. areaUnder integrates a measure over the values, and decimalDensity removes the rounding
 * noise of a computed density.
 */
#include "graphio/sweep.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace smallworld::graphio {
namespace {

constexpr std::size_t kMostValues = 1000;

// A plain decimal number ("0.05", "-2", "10."), and its decimals.
bool decimalNumber(std::string_view text, double& value, int& decimals) {
    // These letters are refused up front because from_chars would accept exponents, inf and nan,
    // for which counting decimals after the point makes no sense.
    if (text.empty() || text.find_first_of("eEnNiIxX") != std::string_view::npos) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must use up the whole field, so "0.1 " with a blank behind it is refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return false;
    }
    const std::size_t point = text.find('.');
    // Trailing zeros count: "0.050" has 3 decimals, "10." has 0.
    decimals = point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
    return true;
}

// The significant digits of a plain decimal number: past 17 a double
// cannot hold them, and a name spelt with them would show digits of the
// binary value, not of the number typed.
std::size_t significantDigits(std::string_view text) {
    // Zeros before the first non-zero digit are skipped and later ones counted, so "0.050" has 2
    // significant digits.
    std::size_t digits = 0;
    bool leading = true;
    for (const char c : text) {
        if (c >= '1' && c <= '9') {
            leading = false;
        }
        digits += c >= '0' && c <= '9' && !leading ? 1 : 0;
    }
    return digits;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        // Empty pieces are kept, so "0.1,,0.2" gives three fields and decimalNumber refuses the
        // middle one.
        pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return pieces;
        }
        start = at + 1;
    }
}

std::string spelt(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

bool isSweep(std::string_view text) {
    return text.find_first_of(",:") != std::string_view::npos;
}

bool parseSweep(std::string_view text, bool density, Sweep& sweep, std::string& reason) {
    // Clears the result of an earlier call. The values and names are filled only after the last
    // check, so they are empty whenever false is returned.
    sweep = Sweep{std::string(text), {}, {}};
    const bool range = text.find(':') != std::string_view::npos;
    const std::vector<std::string_view> fields = split(text, range ? ':' : ',');
    std::vector<double> numbers(fields.size());
    int decimals = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        int own = 0;
        if (!decimalNumber(fields[k], numbers[k], own)) {
            reason = "\"" + std::string(fields[k]) + "\" is not a number written with digits and a point";
            return false;
        }
        if (significantDigits(fields[k]) > 17) {
            reason = "\"" + std::string(fields[k]) + "\" has more significant digits than a double holds (17)";
            return false;
        }
        decimals = std::max(decimals, own);
    }
    std::vector<double> raw;
    if (range) {
        if (fields.size() != 3) {
            reason = "a range is start:stop:step";
            return false;
        }
        const double start = numbers[0];
        const double stop = numbers[1];
        const double step = numbers[2];
        if (start == stop) {
            // MATLAB's start:step:stop would give one value read this way:
            // a single value is written alone.
            reason = std::string(text) + " reads as start " + std::string(fields[0]) + ", stop " +
                     std::string(fields[1]) + ", step " + std::string(fields[2]) +
                     ": one value; the order is start:stop:step";
            return false;
        }
        if (step <= 0 || stop < start) {
            reason = "a range needs a step above 0 and a stop not below its start";
            return false;
        }
        // The small addition keeps a stop that rounding would lose: for 0:0.3:0.1 the quotient
        // comes out just under 3, and floor alone would drop 0.3.
        const double steps = std::floor((stop - start) / step + 1e-6);
        // Checked before the loop, so a tiny step cannot fill memory first, and compared as
        // doubles, so a huge count does not overflow an integer.
        if (steps + 1 > static_cast<double>(kMostValues)) {
            reason = "more than " + std::to_string(kMostValues) + " values";
            return false;
        }
        for (double k = 0; k <= steps; ++k) {
            raw.push_back(start + k * step);
        }
    } else {
        raw = numbers;
    }
    if (raw.size() > kMostValues) {
        reason = "more than " + std::to_string(kMostValues) + " values";
        return false;
    }
    // Each value is the one its spelling reads back as: 0.15, not
    // 0.05 + 2 * 0.05 = 0.15000000000000002.
    for (double& value : raw) {
        value = std::strtod(spelt(value, decimals).c_str(), nullptr);
        // Tested after rounding, on the value that will be used and named.
        if (density && (value <= 0 || value > 1)) {
            reason = "a density of " + spelt(value, decimals) + ": each must be above 0 and at most 1";
            return false;
        }
    }
    std::sort(raw.begin(), raw.end());
    raw.erase(std::unique(raw.begin(), raw.end()), raw.end());
    // Finds the longest integer part, signs left out, as the width to pad to: 5 and 10.5 become
    // "05.0" and "10.5".
    std::size_t widest = 0;
    for (const double value : raw) {
        const std::string whole = spelt(std::fabs(value), decimals);
        widest = std::max(widest, whole.find('.') == std::string::npos ? whole.size() : whole.find('.'));
    }
    for (const double value : raw) {
        std::string name = spelt(std::fabs(value), decimals);
        const std::size_t whole = name.find('.') == std::string::npos ? name.size() : name.find('.');
        name.insert(0, widest - whole, '0');
        // The sign goes on after the zeros, so -2 beside 10 is "-02".
        sweep.names.push_back((value < 0 ? "-" : "") + name);
        sweep.values.push_back(value);
    }
    return true;
}

// measure needs at least as many entries as values. Values 0.1, 0.2, 0.4 with measures 1, 2, 4
// give 0.1 * 3 / 2 + 0.2 * 6 / 2 = 0.75; a single finite point gives 0.
double areaUnder(const std::vector<double>& values, const std::vector<double>& measure) {
    double area = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!std::isfinite(measure[k])) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (k > 0) {
            area += (values[k] - values[k - 1]) * (measure[k] + measure[k - 1]) / 2;
        }
    }
    return area;
}

double decimalDensity(double density) {
    if (!std::isfinite(density) || density == 0) {
        return density;
    }
    // The gap to the next larger double, so the tolerance below scales with the density's size.
    const double ulp = std::nextafter(std::fabs(density), HUGE_VAL) - std::fabs(density);
    // Fewest digits first, so the shortest decimal that is close enough wins. For 1/3 even 12
    // digits are about 3e-13 off, far beyond 4 units, and the density is returned unchanged.
    for (int digits = 1; digits <= 12; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, density);
        const double decimal = std::strtod(text, nullptr);
        if (std::fabs(decimal - density) <= 4 * ulp) {
            return decimal;
        }
    }
    return density;
}

}  // namespace smallworld::graphio
