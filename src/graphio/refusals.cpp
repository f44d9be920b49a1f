/*
 * Builds the message for a network or weight that cannot be analysed, adding a setting as remedy
 * where one applies. The cause picks the sentence and words supplies the front end's spelling of
 * the setting, so no option name is written here. Both functions only compose text; the fault has
 * been found before they are called.
 */
#include "graphio/refusals.h"

namespace smallworld::graphio {

std::string networkRefusal(const engine::Prepared& prepared, EdgeRule::Kind rule, const RemedyWords& words) {
    switch (prepared.refusal) {
    case engine::Refusal::Disconnected:
        return prepared.reason + " (" + words.largestComponent + " analyses the largest)";
    case engine::Refusal::Complete:
        // Only a complete graph's remedy depends on the edge rule. NonZero has no value to adjust,
        // so its break leaves the inner switch alone and reaches the needsRule message.
        switch (rule) {
        case EdgeRule::Kind::Density:
            return prepared.reason + " (a " + words.density + " below 1 keeps fewer edges)";
        case EdgeRule::Kind::Threshold:
            return prepared.reason + " (a higher " + words.threshold + " keeps fewer edges)";
        case EdgeRule::Kind::NonZero:
            break;
        }
        return prepared.reason + " (" + words.needsRule + ")";
    case engine::Refusal::None:
    case engine::Refusal::TooSmall:
    case engine::Refusal::NoOtherGraph:
        break;
    }
    // These refusals have no setting to suggest, so the reason goes out unchanged.
    return prepared.reason;
}

std::string weightRefusal(const engine::WeightFault& fault, const std::string& weightText, const RemedyWords& words) {
    using Kind = engine::WeightFault::Kind;
    const std::string weight = "a weight of " + weightText;
    switch (fault.kind) {
    case Kind::NotPositive:
        return weight + ": weighted measures take positive weights (" + words.absolute + " uses |w|)";
    case Kind::NotFinite:
        return weight + ": weighted measures take finite weights";
    case Kind::AboveOne:
        return weight + ": " + words.neglog + " takes weights in (0, 1]";
    case Kind::LengthOverflows:
        // For example, w = 1e-310 would need a length of 1e310, above the largest double, about
        // 1.8e308.
        return weight + ": its length 1/w is beyond a double's range (" + words.neglog + " takes it)";
    case Kind::None:
        break;
    }
    return weight;
}

}  // namespace smallworld::graphio
