/*
 * Takes a graph held in memory to a network ready for measuring. graphOfInput sends a matrix to
 * graphOfMatrix, while a list of edges is first checked and deduplicated by graphOfEdges and then
 * ruled by graphOfListedEdges. readCountedEdges can fill that list beforehand from a numeric
 * table, and prepareGraph comes last, checking or dropping the weights before the engine takes the
 * graph. Refusals travel back as text in the results.
 */
#include "graphio/analysis.h"

#include <algorithm>
#include <cmath>

#include "engine/rules.h"
#include "graphio/matrixbuilder.h"

namespace smallworld::graphio {

ArrayRead graphOfListedEdges(std::uint32_t nodes, const std::vector<std::pair<engine::Edge, double>>& listed,
                             const EdgeRule& rule) {
    // The list is posed as a reading that kept its candidates, so that graphAtValue can apply the
    // rule's value to it. Edges and weights are pushed together and stay in step by index.
    GraphRead read;
    read.nodes = nodes;
    for (const auto& [edge, weight] : listed) {
        if (isEdgeWeight(weight, rule)) {
            read.candidates.push_back(edge);
            read.weights.push_back(ruledWeight(weight, rule));
        }
    }
    ArrayRead out;
    if (rule.kind == EdgeRule::Kind::Density) {
        if (std::string tooFew = densityProblem(rule, nodes, rule.value); !tooFew.empty()) {
            out.problem = std::move(tooFew);
            return out;
        }
    }
    out.graph = graphAtValue(read, rule, rule.value, out.cutoffTies);
    return out;
}

std::string readCountedEdges(std::size_t rows, std::size_t columns,
                             const std::function<double(std::size_t, std::size_t)>& cell, std::uint32_t first,
                             GraphInput& input) {
    if (columns != 2 && columns != 3) {
        return "an edge list is m x 2, or m x 3 with weights";
    }
    const double lowest = first;
    // With first = 1 this exclusive bound is 4294967296, so the highest node accepted is
    // 4294967295. It becomes 4294967294 counted from 0, and the + 1 for the node count below still
    // fits 32 bits.
    const double highest = 4294967295.0 + first;
    input.firstIndex = first;
    for (std::size_t k = 0; k < rows; ++k) {
        const double u = cell(k, 0);
        const double v = cell(k, 1);
        // Written as a negated conjunction so that a NaN, which fails the comparisons, is refused
        // too. The casts below rely on this check.
        if (!(u >= lowest && v >= lowest && u == std::floor(u) && v == std::floor(v) && u < highest && v < highest)) {
            return "row " + std::to_string(k + first) + " of the edge list: nodes are whole numbers from " +
                   std::to_string(first);
        }
        const auto a = static_cast<std::uint32_t>(u - first);
        const auto b = static_cast<std::uint32_t>(v - first);
        input.edges.push_back(engine::Edge{a, b});
        // Taking the maximum keeps a larger count set by the caller, so trailing nodes without
        // edges survive.
        input.nodes = std::max(input.nodes, std::max(a, b) + 1);
        if (columns == 3) {
            input.weights.push_back(cell(k, 2));
        }
    }
    return {};
}

ArrayRead graphOfInput(const GraphInput& input, const AnalysisSettings& settings) {
    if (input.cell) {
        return graphOfMatrix(input.nodes, input.cell, settings.rule, settings.engine.weighted, input.firstIndex);
    }
    // Checked and held as the program holds an edge list's graph, then ruled.
    ArrayRead held = graphOfEdges(input.nodes, input.edges, input.weights, input.firstIndex, settings.rule.directed);
    if (!held.problem.empty()) {
        return held;
    }
    std::vector<std::pair<engine::Edge, double>> listed(held.graph.edges.size());
    for (std::size_t k = 0; k < listed.size(); ++k) {
        listed[k] = {held.graph.edges[k], held.graph.weights[k]};
    }
    return graphOfListedEdges(input.nodes, listed, settings.rule);
}

PreparedNetwork prepareGraph(engine::Graph graph, const AnalysisSettings& settings, double value,
                             const RefusalWords& words) {
    PreparedNetwork out;
    out.nodes = graph.nodes;
    out.edges = graph.edges.size();
    const engine::ReferenceSettings& engine = settings.engine;
    if (engine.weighted) {
        // Onnela's clustering and lengths of 1/w or -log w need positive
        // weights (and -log w weights of at most 1).
        const engine::WeightFault fault = engine::firstBadWeight(graph.weights, engine.length);
        if (fault.found()) {
            out.refusal = weightRefusal(fault, words.weight(fault.weight), words.remedies);
            return out;
        }
    } else {
        graph.weights.clear();
    }
    if (settings.rule.kind == EdgeRule::Kind::Density) {
        // The edges must be counted before the graph is moved into prepareNetwork below.
        out.densityAsked = edgesForDensity(graph.nodes, value, settings.rule.directed);
        out.densityReached = graph.edges.size() >= out.densityAsked;
    }
    out.prepared = engine::prepareNetwork(std::move(graph), engine);
    out.ok = out.prepared.ok;
    if (!out.ok) {
        out.refusal = networkRefusal(out.prepared, settings.rule.kind, words.remedies);
    }
    return out;
}

}  // namespace smallworld::graphio
