/*
 * Turns doubles into text through std::to_chars, which ignores the locale. formatNumber takes
 * rounded digits and an exponent from the scientific form, then lays them out itself and trims
 * zeros. shortestNumber returns the library's text untouched.
 */
#include "common/numformat.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace smallworld {
namespace {

constexpr int kPrecision = 6;

void dropTrailingZeros(std::string& text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        return;
    }
    // "2.500" becomes "2.5"; in "3.000" the search stops at the point, which then goes as well.
    std::size_t end = text.find_last_not_of('0');
    if (end == point) {
        --end;
    }
    text.erase(end + 1);
}

}  // namespace

std::string formatNumber(double value) {
    // The six significant digits, correctly rounded, and the decimal exponent
    // of the rounded value: "-d.ddddde+XX".
    char scientific[32];
    // The precision counts digits after the point, hence one less than the significant digits.
    const auto converted = std::to_chars(scientific, scientific + sizeof scientific, value,
                                         std::chars_format::scientific, kPrecision - 1);
    const std::string_view text(scientific, static_cast<std::size_t>(converted.ptr - scientific));
    const std::size_t e = text.find('e');
    if (e == std::string_view::npos) {
        return std::string(text);  // inf, -inf, nan, -nan
    }
    const bool negative = text[0] == '-';
    std::string digits;
    for (const char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string result = negative ? "-" : "";
    // The exponent is read after rounding, so 999999.6 has exponent 6 and gives "1e+006", not
    // "1000000".
    if (exponent < -4 || exponent >= kPrecision) {
        std::string mantissa = digits.substr(0, 1) + "." + digits.substr(1);
        dropTrailingZeros(mantissa);
        const std::string magnitude = std::to_string(std::abs(exponent));
        result += mantissa;
        result += exponent < 0 ? "e-" : "e+";
        // Pads to three digits: 7 gives "007", while 308 stays as it is.
        result.append(magnitude.size() < 3 ? 3 - magnitude.size() : 0, '0');
        result += magnitude;
        return result;
    }
    std::string fixed;
    if (exponent >= 0) {
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        // 1234.5 has digits 123450 and exponent 3: "1234.50", trimmed to "1234.5".
        fixed = digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    } else {
        // 0.00123 has exponent -3, so two zeros precede the digits.
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    dropTrailingZeros(fixed);
    return result + fixed;
}

std::string shortestNumber(double value) {
    char text[64];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating null, so the end pointer sets the length.
    return std::string(text, end.ptr);
}

}  // namespace smallworld
