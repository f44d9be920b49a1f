#include "engine/rules.h"

namespace smallworld::engine {

std::string describeRange(const WholeRange& range) {
    return "a whole number from " + std::to_string(range.low) + " to " + std::to_string(range.high);
}

WeightFault firstBadWeight(const std::vector<double>& weights, LengthKind length) {
    for (const double w : weights) {
        const bool aboveOne = length == LengthKind::NegLog && w > 1;
        if (!(w > 0) || aboveOne) {
            return {true, w, aboveOne};
        }
    }
    return {};
}

}  // namespace smallworld::engine
