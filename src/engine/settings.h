// The settings of an analysis, each described once: its name, the kind of
// value it takes (a range or choices), its default, its help, the papers
// behind it, what it needs and the table column that records it. The
// program's options, --help and manual page, the interpreters' one reader of
// named settings, every front end's keywords and the shard merge's
// comparisons are all made from these rows. This file holds the reference
// and measure settings; graphio/settings.h adds the reading's and joins both
// into one list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/network.h"
#include "engine/rules.h"

namespace smallworld::engine {

enum class SettingKind {
    Whole,   // a whole number in range
    Flag,    // true or false
    Choice,  // one of choices
    Number,  // a real number (a density's or a threshold's value)
};

// A setting's value as its kind holds it.
struct SettingValue {
    std::uint64_t whole = 0;
    bool flag = false;
    std::size_t choice = 0;  // an index into the row's choices
    double number = 0.0;
};

// A row of the settings table; Target is the settings it sets.
template <typename Target>
struct Setting {
    const char* name;    // the keyword in every front end; the program's option is --name, '_' written '-'
    SettingKind kind;
    WholeRange range;                  // of a Whole
    std::vector<const char*> choices;  // of a Choice: the names every front end takes
    // Older or other spellings of a choice that the interpreters take too
    // ({"average", "local"}: networkx's word).
    std::vector<std::pair<const char*, const char*>> aliases;
    const char* value;  // the value as --help shows it: "N", "local|transitivity", "" for a flag
    const char* help;   // the program's --help lines, '\n' between them
    const char* papers;  // "" or the papers behind it
    const char* column;  // the study table's column that records it (merges compare it), or ""
    // A default that no value says ("every core"); "" where the default is
    // get() of a Target as made.
    const char* defaultWords;
    int place;         // its place among the program's options in --help
    char shortOption;  // 'j' for -j, or 0
    std::function<void(Target&, const SettingValue&)> set;
    std::function<SettingValue(const Target&)> get;
};

using EngineSetting = Setting<ReferenceSettings>;

// The reference and measure settings, in the order the table lists them.
const std::vector<EngineSetting>& engineSettings();

// Two settings that do not go together, or one that needs another: text
// with {0}, {1} for the settings it mentions, {0} the one at fault. Each
// front end spells a mention in its own words (an option, a keyword with
// its value where the value matters).
struct SettingMention {
    const char* name;
    bool valueMatters;  // the setting's value is part of the fault (clustering transitivity)
};
struct SettingConflict {
    const char* text = nullptr;  // null: none
    std::vector<SettingMention> mentions;
    explicit operator bool() const { return text != nullptr; }
};

// The first conflict among the reference settings; given tells whether the
// caller gave a setting (one left at its default is not at fault).
SettingConflict engineConflict(const ReferenceSettings& settings, const std::function<bool(const char*)>& given);

// text with each {k} replaced by spelled(mentions[k], k == 0).
std::string spellConflict(const SettingConflict& conflict,
                          const std::function<std::string(const SettingMention&, bool subject)>& spelled);

}  // namespace smallworld::engine
