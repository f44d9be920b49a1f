// The one reader of named settings for every interpreter (Python, R,
// Octave/MATLAB): the names a caller gave and their values, as the host
// converts them, read against the settings table. Unknown names, wrong
// types, values out of range, misspelt choices and settings that do not go
// together are refused before any work, in the host's own spelling of a
// setting; what was not given takes the table's default.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphio/settings.h"

namespace smallworld::graphio {

// A value as the interpreter holds it.
struct HostValue {
    enum class Type { Whole, Real, Flag, Text, Other };
    Type type = Type::Other;
    std::uint64_t whole = 0;  // of a Whole: its magnitude
    bool negative = false;    // of a Whole: below 0
    double real = 0.0;
    bool flag = false;
    std::string text;
    std::string typeName;  // the host's name of the value's type, for a wrong one
    std::string shown;     // "" or the value as the host writes it, where its magnitude is beyond 64 bits
};

// How an interpreter writes a setting with its value.
enum class HostStyle {
    Python,  // weighted=True, clustering='local'
    R,       // weighted = TRUE, clustering = "local"
    Octave,  // 'weighted', true, 'clustering', 'local'
};

struct NamedSettings {
    AnalysisSettings settings;
    std::string problem;     // "" or what is wrong, naming the setting
    bool wrongType = false;  // the problem is a value's type or an unknown name (Python's TypeError)
    // Settings given that do nothing here ("spanning_tree=True does nothing
    // without density"): the host warns.
    std::vector<std::string> unheeded;
};

// names: every setting the caller gave; value: a given one's. A host whose
// numbers are all reals (R, Octave) takes a whole real for a whole number
// and 0 or 1 for a flag. cores: the CPUs the process may run on (the
// platform's word, os::usableCores), jobs' default and its cap.
NamedSettings readNamedSettings(const std::vector<std::string>& names,
                                const std::function<HostValue(const std::string& name)>& value, HostStyle style,
                                unsigned cores);

// A setting as the host writes it, with the value it has in settings where
// the value is a choice (lattice_rule='networkx') or a flag (always its true
// spelling, weighted=True); a number's setting by its name alone.
std::string hostSpelling(const AnalysisSetting& setting, const AnalysisSettings& settings, HostStyle style);

}  // namespace smallworld::graphio
