/*
 * Completes refusals with the command-line options that would get round them. A failed read
 * carries a hint, by which readRefusal picks the option to add to the reason; for refused
 * networks, refusalWords gives the graph code its options and number format.
 */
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
        // Without a hint the reason goes out alone.
        break;
    }
    return read.reason;
}

const graphio::RefusalWords& refusalWords() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const graphio::RefusalWords words = {
        {"--largest-component", "--density", "--threshold", "a weighted matrix needs --density or --threshold",
         "--absolute", "--length neglog"},
        [](double weight) { return shortestNumber(weight); }};
    return words;
}

}  // namespace smallworld::ratios
