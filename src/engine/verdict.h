// A network's status from its ratios: "ok", or the first thing that keeps
// them from being ok; and a status for each family of measures, so that a
// row whose sigma is sound is not dropped for its SWI. The program's table
// and the module's results say them alike.
#pragma once

#include <string>

#include "engine/network.h"

namespace smallworld::engine {

struct Verdicts {
    std::string network;  // the first fault of any measure, or "ok"
    std::string sigma;    // gamma, lambda and sigma
    std::string omega;    // "" without lattices
    std::string swi;      // "" without lattices
    std::string swp;      // "" without the propensity
    std::string efficiency;  // "" without efficiency
};

// The faults, in the order network names the first: "not finite" (gamma,
// lambda or sigma), "swap cap reached" (a random reference met the cap of
// trials short of its swaps: less random than asked), "density not
// reached" (the graph's positive weights are fewer than the density
// asks), "omega not finite" or "swi not finite" (with lattices), "swp not
// finite" (with the propensity), "efficiency not finite" (with efficiency).
// A family says "not finite", or the fault of the references it stands on.
// On a disconnected graph (analysed for its efficiency) the families made of
// the path length say "path length undefined: N components", which is then
// the network's status too. A lattice that meets its cap is taken as
// it is: it has reached an order that hardly any swap improves.
Verdicts ratiosVerdicts(const Ratios& ratios, const ReferenceSettings& settings, bool densityReached = true);

}  // namespace smallworld::engine
