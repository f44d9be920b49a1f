// A network's status from its ratios: "ok", or the first thing that keeps
// them from being ok. The program's table and the module's results say it
// alike.
#pragma once

#include <string>

#include "engine/network.h"

namespace smallworld::engine {

// "not finite" (gamma, lambda or sigma), "swap cap reached" (a reference
// met the cap of trials short of its swaps: less random than asked),
// "omega not finite" or "swi not finite" (with lattices), "swp not finite"
// (with the propensity), or "ok". A lattice that meets its cap is taken as
// it is: it has reached an order that hardly any swap improves.
std::string ratiosVerdict(const Ratios& ratios, const ReferenceSettings& settings);

}  // namespace smallworld::engine
