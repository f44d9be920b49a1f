#include "engine/verdict.h"

#include <cmath>

namespace smallworld::engine {

std::string ratiosVerdict(const Ratios& r, const ReferenceSettings& settings) {
    const bool lattices = settings.latticeReferences > 0;
    if (!std::isfinite(r.gamma) || !std::isfinite(r.lambda) || !std::isfinite(r.sigma)) {
        return "not finite";
    }
    if (r.cappedReferences > 0) {
        return "swap cap reached";
    }
    if (lattices && !std::isfinite(r.omega)) {
        return "omega not finite";
    }
    if (lattices && !std::isfinite(r.swi)) {
        return "swi not finite";
    }
    if (settings.propensity && !std::isfinite(r.swp)) {
        return "swp not finite";
    }
    return "ok";
}

}  // namespace smallworld::engine
