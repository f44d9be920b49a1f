#include "graphio/host_settings.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "common/numformat.h"
#include "engine/rules.h"
#include "graphio/matrixbuilder.h"

namespace smallworld::graphio {

namespace {

struct Reader {
    const HostLookup& host;
    // Empty while all is well; once set, whole() gives 0 for every later setting, valid or not.
    std::string problem;

    std::uint64_t whole(const char* name, const engine::WholeRange& range) {
        const double value = host.number(name);
        // The negated comparison also catches NaN, which equals nothing; 2.5 fails because its
        // floor is 2, and an infinity fails on the range.
        if (problem.empty() && (!(value == std::floor(value)) || value < static_cast<double>(range.low) ||
                                value > static_cast<double>(range.high))) {
            problem = std::string(name) + " must be " + engine::describeRange(range) + ", not " + shortestNumber(value);
        }
        // A refused value must not reach the cast: converting a double outside the integer's range
        // is undefined.
        return problem.empty() ? static_cast<std::uint64_t>(value) : 0;
    }

    template <typename Entry, std::size_t N>
    auto choice(const char* name, const Entry (&names)[N]) -> decltype(names[0].value) {
        const std::string word = host.text(name);
        const std::string quote(1, host.quote);
        std::string choices;
        for (const Entry& entry : names) {
            if (word == entry.name) {
                return entry.value;
            }
            // Each name is added with its opening quote only, and the next one closes it: names a
            // and b give "a", "b and the message adds the last quote.
            choices += (choices.empty() ? quote : quote + ", " + quote) + entry.name;
        }
        if (problem.empty()) {
            problem = std::string(name) + " is one of " + choices + quote + ", not " + quote + word + quote;
        }
        // Only a value to return, as no name matched; the problem is what counts.
        return names[0].value;
    }

    bool flag(const char* name) { return host.number(name) != 0; }
};

}  // namespace

HostSettings readHostSettings(const HostLookup& host) {
    Reader read{host, {}};
    HostSettings out;
    out.ruleName = host.text("rule");
    out.rule.kind = out.ruleName == "density"     ? EdgeRule::Kind::Density
                    : out.ruleName == "threshold" ? EdgeRule::Kind::Threshold
                                                  : EdgeRule::Kind::NonZero;
    out.rule.value = host.number("value");
    // Comes before the other checks, so it may set the problem without looking for an earlier one.
    if (const std::string needs = ruleValueNeeds(out.rule.kind, out.rule.value); !needs.empty()) {
        read.problem = out.ruleName + " must be " + needs + ", not " + shortestNumber(out.rule.value);
    }
    out.rule.absolute = read.flag("absolute");
    out.rule.rowOrderTies = read.choice("density_ties", kDensityTiesNames);
    // Dropped without a problem for rules other than density, so the conflict with directed below
    // arises for density alone.
    out.rule.spanningTree = read.flag("spanning_tree") && out.rule.kind == EdgeRule::Kind::Density;
    out.weighted = read.flag("weighted");
    out.rule.directed = read.flag("directed");
    out.rule.columnsAsSources = read.flag("transpose");

    engine::ReferenceSettings& reference = out.reference;
    reference.references = static_cast<std::uint32_t>(read.whole("references", engine::kReferencesRange));
    reference.swapsPerEdge = static_cast<std::uint32_t>(read.whole("swaps", engine::kSwapsRange));
    reference.seed = read.whole("seed", engine::kSeedRange);
    reference.clustering = read.choice("clustering", engine::kClusteringNames);
    reference.latticeReferences =
        static_cast<std::uint32_t>(read.whole("lattice_references", engine::kLatticeReferencesRange));
    reference.latticeSwapsPerEdge = static_cast<std::uint32_t>(read.whole("lattice_swaps", engine::kLatticeSwapsRange));
    reference.latticeOrder = read.choice("lattice_order", engine::kLatticeOrderNames);
    reference.latticeRule = read.choice("lattice_rule", engine::kLatticeRuleNames);
    reference.largestComponent = read.flag("largest_component");
    reference.propensity = read.flag("swp");
    reference.efficiency = read.flag("efficiency");
    reference.weighted = out.weighted;
    reference.keepStrengths = read.flag("keep_strengths");
    reference.directed = out.rule.directed;
    reference.length = read.choice("length", engine::kLengthNames);
    // hardware_concurrency may return 0 when the count is unknown, hence at least 1. A jobs of 0
    // means every core and skips the range check.
    reference.threads = host.number("jobs") == 0 ? std::max(1u, std::thread::hardware_concurrency())
                                                : static_cast<unsigned>(read.whole("jobs", engine::kJobsRange));
    if (read.problem.empty() && out.weighted && reference.clustering == engine::ClusteringKind::Transitivity) {
        read.problem = host.transitivityWithWeights;
    }
    if (read.problem.empty() && out.weighted && reference.efficiency) {
        read.problem = std::string("efficiency is for binary graphs; weighted measures have no efficiency here yet");
    }
    if (read.problem.empty() && reference.keepStrengths && !out.weighted) {
        read.problem = "keep_strengths is for weighted analyses (weighted)";
    }
    // Needs the reference settings complete, directed included; null means no conflict.
    if (const char* setting = engine::notForDirected(reference); read.problem.empty() && setting != nullptr) {
        read.problem = std::string(setting) + " is for undirected graphs; directed analyses have none yet";
    }
    if (read.problem.empty() && out.rule.directed && out.rule.spanningTree) {
        read.problem = "spanning_tree is for undirected graphs; directed analyses have none yet";
    }
    if (read.problem.empty() && out.rule.columnsAsSources && !out.rule.directed) {
        read.problem = "transpose is for directed matrices (directed)";
    }
    out.problem = read.problem;
    return out;
}

}  // namespace smallworld::graphio
