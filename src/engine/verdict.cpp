#include "engine/verdict.h"

#include <cmath>

namespace smallworld::engine {

Verdicts ratiosVerdicts(const Ratios& r, const ReferenceSettings& settings, bool densityReached) {
    const bool lattices = settings.latticeReferences > 0;
    const bool capped = r.cappedReferences > 0;
    Verdicts v;
    const bool sigmaFinite = std::isfinite(r.gamma) && std::isfinite(r.lambda) && std::isfinite(r.sigma);
    v.sigma = !sigmaFinite ? "not finite" : capped ? "swap cap reached" : !densityReached ? "density not reached" : "ok";
    if (lattices) {
        v.omega = !std::isfinite(r.omega) ? "not finite" : capped ? "swap cap reached" : "ok";
        v.swi = !std::isfinite(r.swi) ? "not finite" : capped ? "swap cap reached" : "ok";
    }
    if (settings.propensity) {
        v.swp = std::isfinite(r.swp) ? "ok" : "not finite";
    }
    v.network = v.sigma != "ok"                  ? v.sigma
                : lattices && v.omega != "ok"    ? "omega not finite"
                : lattices && v.swi != "ok"      ? "swi not finite"
                : settings.propensity && v.swp != "ok" ? "swp not finite"
                                                 : "ok";
    return v;
}

}  // namespace smallworld::engine
