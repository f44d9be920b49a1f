// The options of smallworld-ratios as one table: the program's own (files,
// shards, output) and one for each row of the settings table
// (graphio/settings.h), whose name, value, range or choices and help they
// take. The parser, --help and the manual page's test read it; the rules
// between options stay in cli.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rules.h"
#include "ratios/cli.h"

namespace smallworld::ratios {

enum class OptionKind {
    Flag,    // no value
    Text,    // any text
    File,    // a file's name ("-" standard output)
    Whole,   // a whole number in range
    Choice,  // one of choices
    Parsed,  // a value its own reader checks (numbers, sweeps, shards)
    Action,  // ends the options: --help, --version, --merge-tables
};

// A value as the option's kind read it.
struct OptionValue {
    std::string_view text;
    std::uint64_t whole = 0;
    std::size_t choice = 0;  // the index into the option's choices
};

struct Option {
    const char* name;       // "--references"
    const char* shortName;  // "-j", or ""
    const char* value;      // the value as --help shows it: "N", "matrix|edges", "" for a flag
    OptionKind kind;
    engine::WholeRange range;          // of a Whole
    std::vector<const char*> choices;  // of a Choice, from the engine's or the reader's names
    const char* help;                  // --help's lines after the names, '\n' between them
    // Sets the value into the command; for a Parsed kind, checks it too and
    // returns what it needs ("" when the value is good).
    std::function<std::string(RatiosCommand& command, const OptionValue& value)> apply;
    int place = 0;  // in --help
    const char* setting = nullptr;  // the settings table's row it is made of, or null
};

const std::vector<Option>& ratiosOptions();

// The option an argument names ("--jobs", "-j", "--jobs=4", "-j4"), or null.
const Option* findOption(std::string_view argument);

// "'a', 'b' or 'c'".
std::string choiceList(const std::vector<const char*>& choices);

}  // namespace smallworld::ratios
