/*
 * Words a whole-number range for messages and scans weights in order for the first one unusable
 * under the chosen length rule, keeping no state.
 */
#include "engine/rules.h"

#include <cmath>

namespace smallworld::engine {

std::string describeRange(const WholeRange& range) {
    return "a whole number from " + std::to_string(range.low) + " to " + std::to_string(range.high);
}

WeightFault firstBadWeight(const std::vector<double>& weights, LengthKind length) {
    using Kind = WeightFault::Kind;
    for (const double w : weights) {
        // Written as !(w > 0) so NaN lands here too; later tests see only positives. Inverse
        // rejects tiny weights: 1e-310 is finite, but 1/w overflows to infinity.
        const Kind kind = !(w > 0)                                             ? Kind::NotPositive
                          : !std::isfinite(w)                                  ? Kind::NotFinite
                          : length == LengthKind::NegLog && w > 1              ? Kind::AboveOne
                          : length == LengthKind::Inverse && !std::isfinite(1.0 / w) ? Kind::LengthOverflows
                                                                               : Kind::None;
        if (kind != Kind::None) {
            return {kind, w};
        }
    }
    // An empty list also ends here.
    return {};
}

}  // namespace smallworld::engine
