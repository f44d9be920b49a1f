/*
 * Turns a matrix's cells into a graph under an EdgeRule. startMatrix sizes the builder, addCell
 * takes the cells row by row and returns a refusal or an empty string, and finishMatrix hands the
 * result to a GraphRead. For a density, finishMatrix first cuts the edges through strongestEdges;
 * with candidatesOnly it passes on candidates and weights, from which graphAtValue builds a graph
 * for a given value. Candidates and weights are parallel arrays, so selection works on indices and
 * returns them ascending.
 */
#include "graphio/matrixbuilder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <limits>
#include <utility>

#include "common/numformat.h"
#include "engine/directed.h"

namespace smallworld::graphio {
namespace {

// Two weights of one edge alike: equal within a few units in the last place
// of the larger (the asymmetry np.corrcoef and other float arithmetic leave).
bool nearlyEqual(double a, double b) {
    return a == b ||
           std::fabs(a - b) <= kSymmetryUlps * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
}

std::string cellName(const MatrixBuilder& builder, std::uint32_t row, std::uint32_t column) {
    return "row " + std::to_string(row + builder.firstIndex) + ", column " + std::to_string(column + builder.firstIndex);
}

}  // namespace

std::string ruleValueNeeds(EdgeRule::Kind kind, double value) {
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (kind == EdgeRule::Kind::Density && !(value > 0 && value <= 1)) {
        return "a number above 0 and at most 1";
    }
    if (kind == EdgeRule::Kind::Threshold && !std::isfinite(value)) {
        return "a number";
    }
    return {};
}

bool weightsDecide(const EdgeRule& rule) {
    return rule.kind != EdgeRule::Kind::NonZero || rule.candidatesOnly;
}

double ruledWeight(double weight, const EdgeRule& rule) {
    return rule.absolute ? std::fabs(weight) : weight;
}

bool isEdgeWeight(double weight, const EdgeRule& rule) {
    // The absolute value comes before the test: with absolute set, -0.7 passes a threshold of 0.5.
    // A weight equal to the threshold is no edge, and a density takes positive weights only.
    const double w = ruledWeight(weight, rule);
    switch (rule.kind) {
    case EdgeRule::Kind::Threshold:
        return w > rule.value;
    case EdgeRule::Kind::Density:
        return w > 0.0;
    case EdgeRule::Kind::NonZero:
        break;
    }
    return w != 0.0;
}

MatrixBuilder startMatrix(std::uint32_t nodes, const EdgeRule& rule) {
    MatrixBuilder builder;
    builder.nodes = nodes;
    builder.rule = rule;
    // One entry more than there are rows, so that row j's edges end at rowStart[j + 1] for the
    // last row as well.
    builder.rowStart.assign(static_cast<std::size_t>(nodes) + 1, 0);
    builder.cursor.assign(nodes, 0);
    return builder;
}

// Relies on the cells coming in row order: by the time a cell below the diagonal arrives, its
// mirrored row is complete. Of an undirected edge's two cells, the upper one is stored and the
// lower one only checked.
std::string addCell(MatrixBuilder& builder, std::uint32_t i, std::uint32_t j, double weight) {
    if (j == 0) {
        builder.rowStart[i] = builder.upper.size();
    }
    if (i == j) {
        // In the last row the diagonal is the last column, so no cell above the diagonal follows
        // to close the row.
        if (j + 1 == builder.nodes) {
            builder.rowStart[i + 1] = builder.upper.size();
        }
        return {};  // the diagonal is ignored, a NaN there too
    }
    // Tested before the edge rule, which would take a NaN as an edge under NonZero and as none
    // under a threshold.
    if (std::isnan(weight)) {
        return "a NaN weight";
    }
    const bool edge = isEdgeWeight(weight, builder.rule);
    if (builder.rule.directed) {  // each cell an arc of its own, in row order
        if (edge) {
            builder.upper.push_back(builder.rule.columnsAsSources ? engine::Edge{j, i} : engine::Edge{i, j});
            if (weightsDecide(builder.rule)) {
                builder.upperWeight.push_back(ruledWeight(weight, builder.rule));
            }
        }
        return {};
    }
    if (j > i) {
        if (edge) {
            builder.upper.emplace_back(i, j);
            if (weightsDecide(builder.rule)) {
                builder.upperWeight.push_back(ruledWeight(weight, builder.rule));
            }
        } else if (builder.rule.kind == EdgeRule::Kind::Threshold &&
                   nearlyEqual(ruledWeight(weight, builder.rule), builder.rule.value)) {
            // Kept for the mirrored cell, which may fall just above the threshold where this one
            // did not.
            builder.nearThreshold.emplace_back(i, j);
        }
        if (j + 1 == builder.nodes) {
            builder.rowStart[i + 1] = builder.upper.size();
            builder.cursor[i] = builder.rowStart[i];
        }
        return {};
    }
    // Below the diagonal: column i of row j, above it, must agree: in its
    // weight wherever weights decide the edges or are measured, else in
    // being an edge. The upper triangle's weight is the edge's.
    std::size_t& next = builder.cursor[j];
    // Column j is met once in each later row, so i only rises and one cursor per row is enough. If
    // row 0 has edges to 1 and 3, its cursor matches at row 1, stays put at row 2 and matches at
    // row 3. The bound keeps it out of the next row's edges.
    const bool above = next < builder.rowStart[j + 1] && builder.upper[next].second == i;
    const bool weighed = weightsDecide(builder.rule);
    const double ruled = ruledWeight(weight, builder.rule);
    if (above && weighed && !nearlyEqual(builder.upperWeight[next], ruled)) {
        return "not symmetric: " + cellName(builder, i, j) + " weighs " + shortestNumber(ruled) + " and " +
               cellName(builder, j, i) +
               " weighs " + shortestNumber(builder.upperWeight[next]);
    }
    // Moved on before the checks below, because the stored edge is used up even if this cell is no
    // edge itself.
    if (above) {
        ++next;
    }
    // Weights alike within the tolerance on either side of a threshold: the
    // upper weight says whether it is an edge.
    if (above != edge && weighed && builder.rule.kind == EdgeRule::Kind::Threshold &&
        (above || (nearlyEqual(ruled, builder.rule.value) &&
                   std::binary_search(builder.nearThreshold.begin(), builder.nearThreshold.end(), engine::Edge{j, i})))) {
        // With a threshold of 0.3, an upper 0.3 is no edge and a lower 0.30000000000000004 is one;
        // the upper cell was noted in nearThreshold, so the pair stays without an edge. In the
        // opposite case the weights have already been found alike above.
        return {};
    }
    if (above != edge) {
        return "not symmetric: " + cellName(builder, j, i) + " is " + (above ? "an edge" : "no edge") + ", " +
               cellName(builder, i, j) + " is not";
    }
    return {};
}

std::vector<engine::Edge> strongestEdges(const std::vector<engine::Edge>& candidates,
                                         const std::vector<double>& weights, std::uint32_t nodes,
                                         const EdgeRule& rule, std::size_t& ties) {
    const std::vector<std::uint32_t> order = strongest(candidates, weights, nodes, rule, ties);
    std::vector<engine::Edge> kept(order.size());
    std::transform(order.begin(), order.end(), kept.begin(), [&](std::uint32_t k) { return candidates[k]; });
    return kept;
}

std::uint64_t edgesForDensity(std::uint32_t nodes, double density, bool directed) {
    // Computed in double, since n * n can exceed 32 bits. With 5 nodes and density 0.25, 10 pairs
    // give 2.5 and so 3 edges.
    const double pairs = static_cast<double>(nodes) * (static_cast<double>(nodes) - 1.0) / (directed ? 1.0 : 2.0);
    return static_cast<std::uint64_t>(std::floor(density * pairs + 0.5));
}

std::string directedTooLarge(std::uint32_t nodes) {
    return "a directed graph of " + std::to_string(nodes) + " nodes: at most " +
           std::to_string(engine::kMostDirectedNodes) + " (its arcs are held as two n x n bit sets)";
}

engine::Graph graphOfRule(std::uint32_t nodes, const std::vector<engine::Edge>& edges, const EdgeRule& rule,
                          std::vector<double> weights) {
    if (rule.directed) {
        return engine::makeDigraph(nodes, edges, weights);
    }
    engine::Graph graph = engine::makeGraph(nodes, edges);
    graph.weights = std::move(weights);
    return graph;
}

std::string densityProblem(const EdgeRule& rule, std::uint32_t nodes, double density) {
    const std::uint64_t kept = edgesForDensity(nodes, density);
    // Testing for fewer than two nodes first keeps nodes - 1u from wrapping at zero. With 10
    // nodes, density 0.12 keeps 5 edges, short of the 9 needed.
    if (!rule.spanningTree || nodes < 2 || kept >= nodes - 1u) {
        return {};
    }
    return "density " + shortestNumber(density) + " keeps " + std::to_string(kept) + " edges, fewer than the " +
           std::to_string(nodes - 1u) + " of a spanning tree of its " + std::to_string(nodes) + " nodes";
}

namespace {

std::uint32_t rootOf(std::vector<std::uint32_t>& parent, std::uint32_t u) {
    while (parent[u] != u) {
        parent[u] = parent[parent[u]];  // halving: the paths stay short
        u = parent[u];
    }
    return u;
}

// Kruskal's maximum spanning forest in the order given (strongest first),
// then the strongest others up to wanted in all; ties counted as a
// density's, among the others.
template <typename Stronger>
std::vector<std::uint32_t> treeThenStrongest(const std::vector<engine::Edge>& candidates,
                                             const std::vector<double>& weights, std::uint32_t nodes,
                                             std::size_t wanted, const Stronger& stronger, std::size_t& ties) {
    std::vector<std::uint32_t> order(candidates.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), stronger);
    std::vector<std::uint32_t> parent(nodes);
    std::iota(parent.begin(), parent.end(), 0u);
    std::vector<char> inTree(candidates.size(), 0);
    std::vector<std::uint32_t> chosen;
    for (const std::uint32_t k : order) {
        const std::uint32_t u = rootOf(parent, candidates[k].first);
        const std::uint32_t v = rootOf(parent, candidates[k].second);
        // Equal roots mean the edge would close a cycle, so it is left to the others. Candidates
        // that do not connect all nodes give fewer than nodes - 1 tree edges.
        if (u != v) {
            parent[u] = v;
            inTree[k] = 1;
            chosen.push_back(k);
        }
    }
    std::vector<std::uint32_t> others;
    std::copy_if(order.begin(), order.end(), std::back_inserter(others), [&](std::uint32_t k) { return inTree[k] == 0; });
    // The tree is kept whole even if it exceeds wanted; the comparison keeps the unsigned
    // subtraction from wrapping.
    const std::size_t more = wanted > chosen.size() ? std::min(wanted - chosen.size(), others.size()) : 0;
    chosen.insert(chosen.end(), others.begin(), others.begin() + static_cast<std::ptrdiff_t>(more));
    ties = 0;
    if (more > 0 && more < others.size()) {
        // others is still strongest first, so the last one kept has the cutoff weight. If they
        // weigh 0.9, 0.5, 0.5 and 0.2 and two are kept, ties is 2.
        const double cutoff = weights[others[more - 1]];
        const auto tied = static_cast<std::size_t>(
            std::count_if(others.begin(), others.end(), [&](std::uint32_t k) { return weights[k] == cutoff; }));
        const auto keptTied = static_cast<std::size_t>(std::count_if(
            others.begin(), others.begin() + static_cast<std::ptrdiff_t>(more),
            [&](std::uint32_t k) { return weights[k] == cutoff; }));
        ties = keptTied < tied ? tied : 0;
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

}  // namespace

std::vector<std::uint32_t> strongest(const std::vector<engine::Edge>& candidates, const std::vector<double>& weights,
                                     std::uint32_t nodes, const EdgeRule& rule, std::size_t& ties) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(candidates.size(), edgesForDensity(nodes, rule.value, rule.directed)));
    std::vector<std::uint32_t> order(candidates.size());
    std::iota(order.begin(), order.end(), 0u);
    // Stronger first; of equal weights, the first in column order (the
    // toolbox's sort of MATLAB's column-major indices) or row order.
    const auto place = [&](std::uint32_t k) {
        const engine::Edge& e = candidates[k];
        // For equal weights on (0, 3) and (1, 2), row order prefers (0, 3); column order compares
        // (3, 0) with (2, 1) and prefers (1, 2).
        return rule.rowOrderTies ? e : engine::Edge{e.second, e.first};
    };
    const auto stronger = [&](std::uint32_t a, std::uint32_t b) {
        // The weights are crossed and the places are not: the heavier edge sorts first, and at
        // equal weights the smaller place does, which makes the choice at the cutoff repeatable.
        return std::make_pair(weights[b], place(a)) < std::make_pair(weights[a], place(b));
    };
    if (rule.spanningTree) {
        return treeThenStrongest(candidates, weights, nodes, wanted, stronger, ties);
    }
    std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(wanted), order.end(), stronger);
    ties = 0;
    if (wanted > 0 && wanted < candidates.size()) {
        // With its arguments swapped, the comparison finds the weakest of the kept edges, whose
        // weight is the cutoff.
        const double cutoff = weights[*std::min_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(wanted),
                                                        [&](std::uint32_t a, std::uint32_t b) { return stronger(b, a); })];
        const auto tied = static_cast<std::size_t>(std::count(weights.begin(), weights.end(), cutoff));
        const auto keptTied = static_cast<std::size_t>(
            std::count_if(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(wanted),
                          [&](std::uint32_t k) { return weights[k] == cutoff; }));
        ties = keptTied < tied ? tied : 0;
    }
    order.resize(wanted);
    std::sort(order.begin(), order.end());
    return order;
}

void finishMatrix(MatrixBuilder& builder, GraphRead& read) {
    read.cutoffTies = 0;
    builder.rowStart = {};
    builder.cursor = {};
    // The rule's value is not applied here: the candidates keep their weights so that graphAtValue
    // can apply one.
    if (builder.rule.candidatesOnly) {
        read.nodes = builder.nodes;
        read.candidates = std::move(builder.upper);
        read.weights = std::move(builder.upperWeight);
        return;
    }
    if (builder.rule.kind == EdgeRule::Kind::Density) {
        if (const std::string problem = densityProblem(builder.rule, builder.nodes, builder.rule.value);
            !problem.empty()) {
            read.ok = false;
            read.reason = problem;
            return;
        }
        builder.upper = strongestEdges(builder.upper, builder.upperWeight, builder.nodes, builder.rule, read.cutoffTies);
        builder.upperWeight = {};
    }
    read.graph = graphOfRule(builder.nodes, builder.upper, builder.rule);
    builder.upper = {};
}

engine::Graph graphAtValue(const GraphRead& read, const EdgeRule& rule, double value, std::size_t& ties) {
    ties = 0;
    std::vector<std::uint32_t> chosen;
    if (rule.kind == EdgeRule::Kind::Density) {
        EdgeRule at = rule;
        at.value = value;
        chosen = strongest(read.candidates, read.weights, read.nodes, at, ties);
    } else {
        for (std::uint32_t k = 0; k < read.candidates.size(); ++k) {
            // The weights were ruled when the cells were read, so no absolute value is taken here;
            // under NonZero, value is ignored.
            if (rule.kind == EdgeRule::Kind::NonZero || read.weights[k] > value) {
                chosen.push_back(k);
            }
        }
    }
    std::vector<engine::Edge> edges(chosen.size());
    std::vector<double> weights(chosen.size());
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        edges[k] = read.candidates[chosen[k]];
        weights[k] = read.weights[chosen[k]];
    }
    return graphOfRule(read.nodes, edges, rule, std::move(weights));
}

}  // namespace smallworld::graphio
