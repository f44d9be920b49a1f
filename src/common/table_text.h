// Writing a table for statistics tools to load: fields quoted where they
// must be, numbers in their shortest exact form, the whole text written at
// once to a file, a stream or standard output.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace smallworld {

// A field as it is; one that holds a tab, a line end or a double quote is
// enclosed in double quotes, its quotes doubled, as pandas and R read it.
void appendTableField(std::string& line, std::string_view field);

// A number in its shortest form that reads back the same, or nothing.
void appendTableNumber(std::string& line, bool known, double value);

// Writes a table to path: standard output for "-" (after the report), a
// FIFO or device directly, else the file (the one a link names) replaced
// whole. A failure is named on err; returns whether it was written.
bool writeTableText(const std::string& path, const std::string& table, std::ostream& out, std::ostream& err);

}  // namespace smallworld
