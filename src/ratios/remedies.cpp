#include "ratios/remedies.h"

#include "common/numformat.h"

namespace smallworld::ratios {

std::string readRefusal(const graphio::GraphRead& read) {
    const std::string line = std::to_string(read.hintLine);
    switch (read.hint) {
    case graphio::ReadHint::LabelsOrDelimiter:
        return read.reason + " (--labels says where a matrix's labels are, --delimiter what separates its values)";
    case graphio::ReadHint::MatrixHeaderLine:
        return read.reason + " (if line " + line + " is a header, --labels columns says so)";
    case graphio::ReadHint::EdgeListHeaderLine:
        return read.reason + " (if line " + line + " is a header, --header says so)";
    case graphio::ReadHint::WhichVariable:
        return read.reason + ": --variable names the one to read";
    case graphio::ReadHint::None:
        break;
    }
    return read.reason;
}

std::string networkRefusal(const engine::Prepared& prepared, const graphio::EdgeRule& rule) {
    switch (prepared.refusal) {
    case engine::Refusal::Disconnected:
        return prepared.reason + " (--largest-component analyses the largest)";
    case engine::Refusal::Complete:
        switch (rule.kind) {
        case graphio::EdgeRule::Kind::Density:
            return prepared.reason + " (a --density below 1 keeps fewer edges)";
        case graphio::EdgeRule::Kind::Threshold:
            return prepared.reason + " (a higher --threshold keeps fewer edges)";
        case graphio::EdgeRule::Kind::NonZero:
            break;
        }
        return prepared.reason + " (a weighted matrix needs --density or --threshold)";
    case engine::Refusal::None:
    case engine::Refusal::TooSmall:
    case engine::Refusal::NoOtherGraph:
        break;
    }
    return prepared.reason;
}

std::string weightRefusal(const engine::WeightFault& fault) {
    using Kind = engine::WeightFault::Kind;
    const std::string weight = "a weight of " + shortestNumber(fault.weight);
    switch (fault.kind) {
    case Kind::NotPositive:
        return weight + ": weighted measures take positive weights (--absolute uses |w|)";
    case Kind::NotFinite:
        return weight + ": weighted measures take finite weights";
    case Kind::AboveOne:
        return weight + ": --length neglog takes weights in (0, 1]";
    case Kind::LengthOverflows:
        return weight + ": its length 1/w is beyond a double's range (--length neglog takes it)";
    case Kind::None:
        break;
    }
    return weight;
}

}  // namespace smallworld::ratios
