// Value extraction on arbitrary file contents: a read either fails or yields
// what a plain reference gives: the text decoded whole (byte-order marks,
// UTF-16), then the words inf, infinity and nan, or else the number that the
// standard stream extraction of a double yields in the classic locale,
// unless a decimal comma follows it. Bytes fed in two pieces give what they
// give in one.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "sigma/readnumber.h"

using namespace smallworld;

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool sameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b) &&
                                                   std::signbit(a) == std::signbit(b));
}

// The whole text at once, as the reference reads it.
std::string decoded(const std::string& bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        return bytes.substr(3);
    }
    const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0;
    if (!little && bytes.compare(0, 2, "\xFE\xFF") != 0) {
        return bytes;
    }
    std::string text;
    for (std::size_t k = 2; k < bytes.size(); k += 2) {
        if (k + 1 == bytes.size()) {
            text += '\x80';
            break;
        }
        const unsigned first = static_cast<unsigned char>(bytes[k]);
        const unsigned second = static_cast<unsigned char>(bytes[k + 1]);
        const unsigned unit = little ? (second << 8 | first) : (first << 8 | second);
        text += unit < 0x80 ? static_cast<char>(unit) : '\x80';
    }
    return text;
}

// The words' rule: after blanks and a sign, "inf" (and more of "infinity")
// or "nan" in any case. Returns false when the text holds no word there.
bool referenceWord(const std::string& text, bool& isNumber, double& value) {
    std::size_t k = text.find_first_not_of(" \t\n\v\f\r");
    if (k == std::string::npos) {
        return false;
    }
    const bool negative = text[k] == '-';
    k += text[k] == '+' || text[k] == '-' ? 1 : 0;
    if (k == text.size() || (std::tolower(text[k]) != 'i' && std::tolower(text[k]) != 'n')) {
        return false;
    }
    std::string word;
    for (std::size_t n = k; n < text.size() && n < k + 3; ++n) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[n])));
    }
    isNumber = word == "inf" || word == "nan";
    value = word == "inf" ? HUGE_VAL : std::nan("");
    value = negative ? -value : value;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<double> value = extractNumber(bytes);

    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    TextDecoder decoder;
    NumberParser split;
    if (!feedText(decoder, split, std::string_view(bytes).substr(0, cut)) &&
        !feedText(decoder, split, std::string_view(bytes).substr(cut))) {
        finishText(decoder, split);
    }
    const std::optional<double> splitValue = finishNumber(split);
    check(value.has_value() == splitValue.has_value());
    check(!value || sameDouble(*value, *splitValue));

    const std::string text = decoded(bytes);
    // A NUL byte up to the end of the number refuses the file.
    const std::size_t nul = text.find('\0');
    bool wordIsNumber = false;
    double wordValue = 0;
    if (referenceWord(text, wordIsNumber, wordValue)) {
        check(value.has_value() == wordIsNumber || (nul != std::string::npos && !value));
        check(!value || sameDouble(*value, wordValue));
        return 0;
    }
    std::istringstream stream(text);
    double reference = 0;
    stream >> reference;
    const bool referenceRead = !stream.fail();
    bool decimalComma = false;
    std::size_t end = text.size();
    if (referenceRead && !stream.eof()) {
        end = static_cast<std::size_t>(stream.tellg());
        decimalComma = end + 1 < text.size() && text[end] == ',' && std::isdigit(static_cast<unsigned char>(text[end + 1]));
    }
    if (value) {
        check(referenceRead && !decimalComma && (nul == std::string::npos || nul > end));
        check(sameDouble(*value, reference));
        check(std::isfinite(*value));
    } else if (referenceRead && !decimalComma && (nul == std::string::npos || nul > end)) {
        // The stream takes a number too small for a double as zero; the tool
        // refuses it.
        check(reference == 0.0);
    }
    return 0;
}
