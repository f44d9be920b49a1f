#include "engine/verdict.h"

#include <cmath>

namespace smallworld::engine {

Verdicts ratiosVerdicts(const Ratios& r, const ReferenceSettings& settings, bool densityReached) {
    const bool lattices = settings.latticeReferences > 0;
    const bool capped = r.cappedReferences > 0;
    Verdicts v;
    const std::string undefined = "path length undefined: " + std::to_string(r.components) + " components";
    const bool paths = r.components <= 1;
    const bool sigmaFinite = std::isfinite(r.gamma) && std::isfinite(r.lambda) && std::isfinite(r.sigma);
    v.sigma = !paths         ? undefined
              : !sigmaFinite ? "not finite"
              : capped       ? "swap cap reached"
              : !densityReached ? "density not reached"
                                : "ok";
    if (lattices) {
        v.omega = !paths ? undefined : !std::isfinite(r.omega) ? "not finite" : capped ? "swap cap reached" : "ok";
        v.swi = !paths                ? undefined
                : !std::isfinite(r.swi) ? "not finite"
                : r.swiUnstable         ? "unstable"
                : capped                ? "swap cap reached"
                                        : "ok";
    }
    if (settings.propensity) {
        v.swp = !paths ? undefined : std::isfinite(r.swp) ? "ok" : "not finite";
    }
    if (settings.efficiency) {
        const bool finite = std::isfinite(r.efficiencyGlobalRatio) && std::isfinite(r.efficiencyLocalRatio);
        v.efficiency = !finite          ? "not finite"
                       : capped         ? "swap cap reached"
                       : !densityReached ? "density not reached"
                                         : "ok";
    }
    v.network = v.sigma != "ok"                  ? v.sigma
                : lattices && v.omega != "ok"    ? "omega not finite"
                : lattices && v.swi == "unstable" ? "swi unstable"
                : lattices && v.swi != "ok"      ? "swi not finite"
                : settings.propensity && v.swp != "ok" ? "swp not finite"
                : settings.efficiency && v.efficiency != "ok" ? "efficiency not finite"
                                                 : "ok";
    return v;
}

}  // namespace smallworld::engine
