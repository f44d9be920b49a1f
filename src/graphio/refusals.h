// Why a network gets no ratios, with the setting that would analyse it: the
// rule (which refusal points to which setting) once, each front end's
// spelling of the settings its own.
#pragma once

#include <string>

#include "engine/network.h"
#include "engine/rules.h"
#include "graphio/graphfile.h"

namespace smallworld::graphio {

// How a front end spells the settings a refusal points to.
struct RemedyWords {
    const char* largestComponent;  // "--largest-component", "largest_component=True"
    const char* density;           // "--density", "density"
    const char* threshold;         // "--threshold", "threshold"
    const char* needsRule;         // "a weighted matrix needs --density or --threshold"
    const char* absolute;          // "--absolute", "absolute=True"
    const char* neglog;            // "--length neglog", "length='neglog'"
};

// A network's refusal and, where one would, the setting that analyses it
// (for a complete graph, by the edge rule that made it).
std::string networkRefusal(const engine::Prepared& prepared, EdgeRule::Kind rule, const RemedyWords& words);

// A weight the weighted measures cannot take (weightText, as the front end
// writes numbers), and the setting about it.
std::string weightRefusal(const engine::WeightFault& fault, const std::string& weightText, const RemedyWords& words);

}  // namespace smallworld::graphio
