// The text of a graph file as lines of fields: line ends LF, CRLF or CR
// alone; fields split by one delimiter (tabs, semicolons, commas) or by runs
// of blanks; double quotes around a field, "" within it a quote; networkx's
// data "{...}" one field; '#' comment lines and blank lines left out.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace smallworld::graphio {

enum class Delimiter { Auto, Whitespace, Tab, Comma, Semicolon };

// A file's bytes from its start, handed to take(piece) until take returns
// false or the file ends; false, with the system's reason, when a read fails.
using ReadPieces =
    std::function<bool(const std::function<bool(std::string_view piece)>& take, std::string& reason)>;

// The pieces of bytes held in memory.
ReadPieces piecesOf(std::string_view bytes);

// One data line: its number in the file (from 1) and its fields. Views into
// storage that lasts until the next line.
struct TextLine {
    std::size_t number = 0;
    std::vector<std::string_view> fields;
    // The line ends with its separator ("1,0,"): no field is made after it,
    // though the writer may have meant an empty last cell (pandas writes a
    // NaN so).
    bool endsWithSeparator = false;
};

// The delimiter of a file whose first data line this is: a tab, else a
// semicolon, else a comma (outside quotes and braces), else blanks; blanks
// too where every blank-separated field is a number with a decimal comma.
Delimiter detectDelimiter(std::string_view firstLine);

// Calls onLine for each data line, in order, until it returns false; the
// delimiter, when Auto, becomes the first data line's. A UTF-8 byte-order mark is
// skipped; UTF-16 after its byte-order mark is decoded (the file is then
// held whole). False with reason when the file cannot be read, or holds a
// NUL byte (not text), naming its line.
bool forEachLine(const ReadPieces& pieces, Delimiter& delimiter,
                 const std::function<bool(const TextLine& line)>& onLine, std::string& reason);

// A field's number, as numbers are written in text: the C locale's form
// (a leading '+' allowed), or a decimal comma where commas do not separate
// fields. Why there is none otherwise: "not a number", "a missing value",
// "number out of range", "an empty field".
struct FieldNumber {
    bool ok = false;
    double value = 0.0;
    const char* problem = "not a number";
};
FieldNumber fieldNumber(std::string_view field, bool decimalComma);

// Text with its ASCII capitals made small.
std::string lowerCase(std::string_view text);

// Whether a field is a label, not a number, a missing value (NA, NaN, ...)
// or anything else that starts as a number does.
bool isLabel(std::string_view field);

}  // namespace smallworld::graphio
