/*
 * Reads the settings a Python, R or Octave caller gives by name into AnalysisSettings, with
 * messages spelled in that host's own syntax. readNamedSettings looks each name up with
 * findSetting, has Reader check and convert its value by the row's kind, and lets the row store
 * it. Reader keeps the first problem and passes over later ones. Conflicts between settings, and
 * then unheeded settings, are looked for only if no problem has come up.
 */
#include "graphio/named_settings.h"

#include <algorithm>
#include <cmath>

#include "common/numformat.h"
#include "graphio/matrixbuilder.h"

namespace smallworld::graphio {
namespace {

using K = engine::SettingKind;

std::string quoted(const std::string& text, HostStyle style) {
    const char quote = style == HostStyle::R ? '"' : '\'';
    return quote + text + quote;
}

const char* trueWord(HostStyle style) {
    return style == HostStyle::Python ? "True" : style == HostStyle::R ? "TRUE" : "true";
}

struct Reader {
    HostStyle style;
    std::string problem;
    bool wrongType = false;

    // Returns false so that a check can end with it in one step. type tells a wrong type from a
    // wrong value; like the message, it is taken from the first failure.
    bool fail(const std::string& message, bool type) {
        if (problem.empty()) {
            problem = message;
            wrongType = type;
        }
        return false;
    }

    bool whole(const AnalysisSetting& row, const HostValue& given, engine::SettingValue& out) {
        const std::string range = engine::describeRange(row.range);
        if (given.type == HostValue::Type::Whole) {
            // The sign is held apart from the magnitude, so -3 arrives as 3 with negative set and
            // must be refused before the range is tested. A value with text in shown is refused
            // whatever whole holds.
            if (given.negative || !given.shown.empty() || !engine::inRange(given.whole, row.range)) {
                return fail(std::string(row.name) + " must be " + range + ", not " +
                                (!given.shown.empty() ? given.shown
                                                      : (given.negative ? "-" : "") + std::to_string(given.whole)),
                            false);
            }
            out.whole = given.whole;
            return true;
        }
        if (given.type == HostValue::Type::Real && style != HostStyle::Python) {
            // R's and Octave's numbers: a whole one in range, exactly (2^64 is
            // a double but no 64-bit seed).
            const double v = given.real;
            // A fraction and a NaN fail the floor test; an infinity passes it but fails a bound.
            // The separate bound of 2^64 is needed because the largest 64-bit integer rounds up to
            // 2^64 as a double, so a range reaching that far would let 2^64 through to a cast that
            // cannot hold it.
            if (!(v == std::floor(v)) || v < static_cast<double>(row.range.low) ||
                v >= 18446744073709551616.0 || v > static_cast<double>(row.range.high)) {
                return fail(std::string(row.name) + " must be " + range + ", not " + shortestNumber(v), false);
            }
            out.whole = static_cast<std::uint64_t>(v);
            return true;
        }
        // A Python float ends up here even when it is whole, such as 3.0.
        return fail(std::string(row.name) + " must be a whole number, not " + given.typeName, true);
    }

    bool flag(const AnalysisSetting& row, const HostValue& given, engine::SettingValue& out) {
        if (given.type == HostValue::Type::Flag) {
            out.flag = given.flag;
            return true;
        }
        if (given.type == HostValue::Type::Real && style == HostStyle::Octave && (given.real == 0 || given.real == 1)) {
            out.flag = given.real == 1;  // MATLAB's habit: 'weighted', 1
            return true;
        }
        const std::string words = style == HostStyle::Python ? "True or False" : style == HostStyle::R ? "TRUE or FALSE"
                                                                                                      : "true or false";
        // A number given for a flag is a wrong type in Python but a wrong value in R and Octave.
        const bool numeric = given.type == HostValue::Type::Real || given.type == HostValue::Type::Whole;
        return fail(std::string(row.name) + " must be " + words + ", not " +
                        (numeric && style != HostStyle::Python ? shortestNumber(given.real) : given.typeName),
                    style == HostStyle::Python || !numeric);
    }

    bool choice(const AnalysisSetting& row, const HostValue& given, engine::SettingValue& out) {
        if (given.type != HostValue::Type::Text) {
            return fail(std::string(row.name) + " must be a string, not " + given.typeName, true);
        }
        std::string word = given.text;
        // An alias is swapped for its name before the search, while the refusal below quotes the
        // word as it was given.
        for (const auto& [alias, name] : row.aliases) {
            if (word == alias) {
                word = name;
            }
        }
        std::string choices;
        for (std::size_t k = 0; k < row.choices.size(); ++k) {
            if (word == row.choices[k]) {
                out.choice = k;
                return true;
            }
            choices += (k == 0 ? "" : ", ") + quoted(row.choices[k], style);
        }
        return fail(std::string(row.name) + " is one of " + choices + ", not " + quoted(given.text, style), false);
    }

    bool number(const AnalysisSetting& row, const HostValue& given, engine::SettingValue& out) {
        if (given.type == HostValue::Type::Whole) {
            out.number = given.negative ? -static_cast<double>(given.whole) : static_cast<double>(given.whole);
        } else if (given.type == HostValue::Type::Real) {
            out.number = given.real;
        } else {
            return fail(std::string(row.name) + " must be a number, not " + given.typeName, true);
        }
        // Density alone has bounds here; another number need only be finite, so a density of 1.5
        // is refused and a threshold of 1.5 is not.
        const EdgeRule::Kind kind = std::string(row.name) == "density" ? EdgeRule::Kind::Density : EdgeRule::Kind::Threshold;
        if (const std::string needs = ruleValueNeeds(kind, out.number); !needs.empty()) {
            return fail(std::string(row.name) + " must be " + needs + ", not " + shortestNumber(out.number), false);
        }
        return true;
    }

    bool read(const AnalysisSetting& row, const HostValue& given, engine::SettingValue& out) {
        switch (row.kind) {
        case K::Whole:
            return whole(row, given, out);
        case K::Flag:
            return flag(row, given, out);
        case K::Choice:
            return choice(row, given, out);
        case K::Number:
            return number(row, given, out);
        }
        return false;
    }
};

}  // namespace

// A flag reads weighted=True in Python, weighted = TRUE in R and 'weighted', true in Octave; a
// whole or other number is spelled by its name alone.
std::string hostSpelling(const AnalysisSetting& setting, const AnalysisSettings& settings, HostStyle style) {
    const std::string name = style == HostStyle::Octave ? quoted(setting.name, style) : std::string(setting.name);
    const std::string equals = style == HostStyle::Python ? "=" : style == HostStyle::R ? " = " : ", ";
    switch (setting.kind) {
    case K::Flag:
        return name + equals + trueWord(style);
    case K::Choice:
        return name + equals + quoted(valueText(setting, settings), style);
    case K::Whole:
    case K::Number:
        break;
    }
    return name;
}

NamedSettings readNamedSettings(const std::vector<std::string>& names,
                                const std::function<HostValue(const std::string& name)>& value, HostStyle style,
                                unsigned cores) {
    NamedSettings out;
    Reader reader{style, {}, false};
    // Set before the names are read, so that a row's own value can replace them.
    out.settings.engine.threads = cores;
    out.settings.engine.cores = cores;
    for (const std::string& name : names) {
        const AnalysisSetting* row = findSetting(name);
        if (row == nullptr) {
            reader.fail("no setting named " + quoted(name, style), true);
            continue;
        }
        engine::SettingValue read;
        if (reader.read(*row, value(name), read)) {
            row->set(out.settings, read);
        }
    }
    const auto given = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    const auto spelled = [&](const engine::SettingMention& mention, bool) {
        return hostSpelling(*findSetting(mention.name), out.settings, style);
    };
    if (reader.problem.empty()) {
        // Run only once every value has been read, since a failed one leaves its setting unchanged
        // and could show a conflict the caller did not make.
        if (const engine::SettingConflict conflict = settingConflict(out.settings, given)) {
            reader.fail(engine::spellConflict(conflict, spelled), false);
        }
    }
    if (reader.problem.empty()) {
        // Asked before spanningTree is cleared below, so that the check sees the tree as the
        // caller set it.
        for (const engine::SettingConflict& unheeded : unheededSettings(out.settings, given)) {
            out.unheeded.push_back(engine::spellConflict(unheeded, spelled));
        }
    }
    // A spanning tree is a density's: without one it keeps nothing.
    out.settings.rule.spanningTree = out.settings.rule.spanningTree && out.settings.rule.kind == EdgeRule::Kind::Density;
    // The settings are returned even when there is a problem, so the caller must look at problem
    // first.
    out.problem = reader.problem;
    out.wrongType = reader.wrongType;
    return out;
}

}  // namespace smallworld::graphio
