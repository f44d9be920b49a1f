// Reads the one number of a lambda file or gamma file: leading white space
// is skipped, then a decimal number is taken as the standard stream
// extraction of a double takes it in the classic locale, or one of the words
// inf, infinity and nan; the rest of the file is ignored. A UTF-8 byte-order
// mark is skipped, and a file that starts with a UTF-16 byte-order mark is
// read as the text it encodes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/textdecode.h"

namespace smallworld {

namespace os {
struct Directory;
}

// The state of one extraction, fed with the text's characters as they come.
// Memory stays bounded however long the number: only the significant digits
// that can decide the rounding are kept.
struct NumberParser {
    enum class Stage { Blank, Sign, AfterSign, Word, Body, ExponentSign, Comma, Done };
    Stage stage = Stage::Blank;
    bool negative = false;
    bool foundMantissa = false;
    bool foundPoint = false;
    bool foundExponent = false;
    bool negativeExponent = false;
    bool nonZeroDigit = false;   // in the mantissa
    bool droppedNonZero = false; // a non-zero digit beyond the kept ones
    bool decimalComma = false;   // the number is followed by ',' and a digit
    bool nulByte = false;        // a NUL up to the end of the number: not text
    std::string digits;          // the mantissa's significant digits, without leading zeros
    std::string word;            // the letters of inf, infinity or nan so far
    std::int64_t fractionPlaces = 0;        // fraction digits up to the last kept one
    std::int64_t droppedIntegerPlaces = 0;  // integer digits beyond the kept ones
    std::int64_t exponentDigits = 0;
    std::int64_t exponent = 0;              // saturates far beyond any double's range
};

// Takes the next characters; returns true once the number has ended, when
// the rest of the text need not be read.
bool feedNumber(NumberParser& parser, std::string_view text);

// The number, or nothing when there is none: no number at the first character
// that is not white space, a decimal comma, a NUL byte up to the end of the
// number (UTF-16 without a byte-order mark, a binary file), a magnitude too
// large for a double, or one not zero but too small to be held as anything
// but zero.
std::optional<double> finishNumber(const NumberParser& parser);

// The same, with why there is no number: "no number", "decimal comma",
// "number out of range" or the NUL byte's reason; null when value holds the
// number.
const char* finishNumber(const NumberParser& parser, double& value);

// Feeds the characters of the next bytes to parser; true once the number has
// ended.
bool feedText(TextDecoder& decoder, NumberParser& parser, std::string_view bytes);

// Feeds what the decoder still holds at the end of the file.
void finishText(TextDecoder& decoder, NumberParser& parser);

// The number of a whole file's content.
std::optional<double> extractNumber(std::string_view content);

enum class ReadStatus { Read, CannotOpen, NoNumber };

struct ReadOutcome {
    ReadStatus status = ReadStatus::NoNumber;
    double value = 0.0;
    std::string reason;  // why it cannot be opened or holds no number
};

// Opens path (a regular file only), reads its number in bounded memory and
// closes it. An empty file and a read that fails hold no number, each with a
// reason of its own.
ReadOutcome readNumberFile(const std::string& path);

// The same for the file name in directory.
ReadOutcome readNumberFile(const os::Directory& directory, const std::string& name);

}  // namespace smallworld
