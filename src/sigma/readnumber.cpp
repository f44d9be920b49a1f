#include "sigma/readnumber.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/os.h"
#include "common/textdecode.h"

namespace smallworld {
namespace {

// Significant digits kept of a mantissa: more than the 767 that can decide
// how a decimal number rounds to a double.
constexpr std::size_t kKeptDigits = 800;

// Exponents beyond this give zero or infinity whatever the digits; holding
// them there keeps the arithmetic from overflowing.
constexpr std::int64_t kExponentLimit = 1000000000;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void takeMantissaDigit(NumberParser& parser, char c) {
    parser.foundMantissa = true;
    if (c != '0') {
        parser.nonZeroDigit = true;
    }
    if (parser.digits.empty() && c == '0') {
        // A leading zero: a place of its own only after the point.
        parser.fractionPlaces += parser.foundPoint ? 1 : 0;
        return;
    }
    if (parser.digits.size() < kKeptDigits) {
        parser.digits += c;
        parser.fractionPlaces += parser.foundPoint ? 1 : 0;
        return;
    }
    // Beyond the kept digits only the places count, and whether any of the
    // dropped digits was not zero.
    parser.droppedNonZero = parser.droppedNonZero || c != '0';
    parser.droppedIntegerPlaces += parser.foundPoint ? 0 : 1;
}

void takeExponentDigit(NumberParser& parser, char c) {
    ++parser.exponentDigits;
    parser.exponent = std::min(parser.exponent * 10 + (c - '0'), kExponentLimit);
}

// Handles c in the current stage; returns false when c is left for the next
// stage to look at.
bool step(NumberParser& parser, char c) {
    using Stage = NumberParser::Stage;
    switch (parser.stage) {
    case Stage::Blank:
        if (isBlank(c)) {
            return true;
        }
        parser.stage = Stage::Sign;
        return false;
    case Stage::Sign:
        parser.stage = Stage::AfterSign;
        if (c == '+' || c == '-') {
            parser.negative = c == '-';
            return true;
        }
        return false;
    case Stage::AfterSign:
        parser.stage = lowerCase(c) == 'i' || lowerCase(c) == 'n' ? Stage::Word : Stage::Body;
        return false;
    case Stage::Word: {
        // inf, infinity or nan, in any case; the longest that matches.
        const std::string candidate = parser.word + lowerCase(c);
        const bool infinity = std::string_view("infinity").substr(0, candidate.size()) == candidate;
        const bool nan = std::string_view("nan").substr(0, candidate.size()) == candidate;
        if (!infinity && !nan) {
            parser.stage = Stage::Done;
            return true;
        }
        parser.word = candidate;
        if (candidate == "infinity" || candidate == "nan") {
            parser.stage = Stage::Done;
        }
        return true;
    }
    case Stage::Body:
        if (isDigit(c)) {
            if (parser.foundExponent) {
                takeExponentDigit(parser, c);
            } else {
                takeMantissaDigit(parser, c);
            }
        } else if (c == '.' && !parser.foundPoint && !parser.foundExponent) {
            parser.foundPoint = true;
        } else if ((c == 'e' || c == 'E') && !parser.foundExponent && parser.foundMantissa) {
            parser.foundExponent = true;
            parser.stage = Stage::ExponentSign;
        } else if (c == ',') {
            parser.stage = Stage::Comma;
        } else {
            parser.stage = Stage::Done;
        }
        return true;
    case Stage::ExponentSign:
        parser.stage = Stage::Body;
        if (c == '+' || c == '-') {
            parser.negativeExponent = c == '-';
            return true;
        }
        return false;
    case Stage::Comma:
        // "1,5" is a number written with a decimal comma, not 1 and a 5.
        parser.decimalComma = isDigit(c);
        parser.stage = Stage::Done;
        return true;
    case Stage::Done:
        break;
    }
    return true;
}

const char* finishWord(const NumberParser& parser, double& value) {
    const std::string& word = parser.word;
    if (word.size() >= 3 && word.compare(0, 3, "inf") == 0) {
        value = std::numeric_limits<double>::infinity();
    } else if (word == "nan") {
        value = std::numeric_limits<double>::quiet_NaN();
    } else {
        return "no number";
    }
    value = parser.negative ? -value : value;
    return nullptr;
}

}  // namespace

bool feedNumber(NumberParser& parser, std::string_view text) {
    for (const char c : text) {
        if (c == '\0' && parser.stage != NumberParser::Stage::Comma) {
            // Text holds no NUL: "12.5" in UTF-16 without a byte-order mark
            // would otherwise be read as 1. (After a comma the next character
            // only tells a decimal comma, and a NUL is none.)
            parser.nulByte = true;
            parser.stage = NumberParser::Stage::Done;
            return true;
        }
        while (!step(parser, c)) {
        }
        if (parser.stage == NumberParser::Stage::Done) {
            return true;
        }
    }
    return parser.stage == NumberParser::Stage::Done;
}

const char* finishNumber(const NumberParser& parser, double& value) {
    if (parser.nulByte) {
        return "NUL byte: not text (UTF-16 without a byte-order mark?)";
    }
    if (!parser.word.empty() || parser.stage == NumberParser::Stage::Word) {
        return finishWord(parser, value);
    }
    if (!parser.foundMantissa || (parser.foundExponent && parser.exponentDigits == 0)) {
        return "no number";  // "", ".", "-", "1e" and "1e+" are no numbers
    }
    if (parser.decimalComma) {
        return "decimal comma";
    }
    // digits x 10^places, with a final 1 standing for the dropped digits that
    // were not zero: strtod then rounds as it would the whole number.
    std::int64_t places = (parser.negativeExponent ? -parser.exponent : parser.exponent) -
                          parser.fractionPlaces + parser.droppedIntegerPlaces;
    std::string text = parser.negative ? "-" : "";
    text += parser.digits.empty() ? "0" : parser.digits;
    if (parser.droppedNonZero) {
        text += '1';
        --places;
    }
    places = std::max(-kExponentLimit, std::min(places, kExponentLimit));
    text += 'e' + std::to_string(places);
    value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value)) {
        return "number out of range";
    }
    if (value == 0.0 && parser.nonZeroDigit) {
        return "number out of range";  // underflow: not zero, yet only zero could hold it
    }
    return nullptr;
}

std::optional<double> finishNumber(const NumberParser& parser) {
    double value = 0.0;
    if (finishNumber(parser, value) != nullptr) {
        return std::nullopt;
    }
    return value;
}

bool feedText(TextDecoder& decoder, NumberParser& parser, std::string_view bytes) {
    return decodeBytes(decoder, bytes, [&](std::string_view text) { return feedNumber(parser, text); });
}

void finishText(TextDecoder& decoder, NumberParser& parser) {
    finishDecoding(decoder, [&](std::string_view text) { return feedNumber(parser, text); });
}

std::optional<double> extractNumber(std::string_view content) {
    TextDecoder decoder;
    NumberParser parser;
    if (!feedText(decoder, parser, content)) {
        finishText(decoder, parser);
    }
    return finishNumber(parser);
}

ReadOutcome readNumberFile(const std::string& path) {
    return readNumberFile(os::workingDirectory(), path);
}

ReadOutcome readNumberFile(const os::Directory& directory, const std::string& name) {
    os::InputFile file{};
    std::string reason;
    if (!os::openRegularFile(directory, name, file, reason)) {
        return ReadOutcome{ReadStatus::CannotOpen, 0.0, reason};
    }
    TextDecoder decoder;
    NumberParser parser;
    char buffer[4096];
    std::uint64_t total = 0;
    bool ended = false;
    // Stops at the end of the number, or at the size the file had when it was
    // opened, which saves the read that would only find the end. A size of 0
    // may be wrong (files of /proc), so such a file is read to its end.
    while (total < file.size || file.size == 0) {
        const std::ptrdiff_t count = os::readFile(file, buffer, sizeof buffer);
        if (count < 0) {
            reason = os::lastErrorText();
            break;
        }
        if (count == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(count);
        if (feedText(decoder, parser, std::string_view(buffer, static_cast<std::size_t>(count)))) {
            ended = true;
            break;
        }
    }
    os::closeFile(file);
    if (!reason.empty()) {
        return ReadOutcome{ReadStatus::NoNumber, 0.0, reason};
    }
    if (total == 0) {
        return ReadOutcome{ReadStatus::NoNumber, 0.0, "empty file"};
    }
    if (!ended) {
        finishText(decoder, parser);
    }
    double value = 0.0;
    if (const char* noNumber = finishNumber(parser, value)) {
        return ReadOutcome{ReadStatus::NoNumber, 0.0, noNumber};
    }
    return ReadOutcome{ReadStatus::Read, value, {}};
}

}  // namespace smallworld
