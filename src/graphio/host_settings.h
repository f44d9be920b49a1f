// The settings an interpreter's front end (R, Octave/MATLAB) hands over by
// name, read and checked once for both: how edges are made of weights and
// the references' settings, each value against the engine's own ranges and
// choice names. Each host says only how it fetches a value and how it
// spells things; a problem comes back as words naming the setting.
#pragma once

#include <functional>
#include <string>

#include "engine/network.h"
#include "graphio/graphfile.h"

namespace smallworld::graphio {

struct HostLookup {
    // The value of a setting by its name; a missing one or one of the wrong
    // type is the host's own error, raised by these.
    std::function<double(const char* name)> number;
    std::function<std::string(const char* name)> text;
    char quote = '"';  // around a choice's names: "local" in R, 'local' in Octave
    // The host's words for clustering = transitivity asked with weights.
    std::string transitivityWithWeights;
};

struct HostSettings {
    EdgeRule rule;
    std::string ruleName;  // "nonzero", "threshold" or "density"
    bool weighted = false;
    engine::ReferenceSettings reference;
    std::string problem;  // "" or what is wrong, naming the setting
};

// Reads the settings rule, value, absolute, density_ties, spanning_tree, weighted,
// references, swaps, seed, clustering, lattice_references, lattice_swaps,
// lattice_order, lattice_rule, largest_component, swp, efficiency, directed,
// transpose, keep_strengths, length and jobs (0: every core).
HostSettings readHostSettings(const HostLookup& host);

}  // namespace smallworld::graphio
