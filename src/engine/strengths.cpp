#include "engine/strengths.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace smallworld::engine {

std::vector<double> strengthsOf(const Graph& g) {
    std::vector<double> strengths(g.nodes, 0.0);
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        strengths[g.edges[k].first] += g.weights[k];
        strengths[g.edges[k].second] += g.weights[k];
    }
    return strengths;
}

void dealWeightsKeepingStrengths(Graph& reference, const std::vector<double>& strengths,
                                 const std::vector<double>& sortedWeights, RandomStream& random) {
    std::vector<double> left = strengths;
    std::vector<double> weights = sortedWeights;
    std::vector<std::uint32_t> edges(reference.edges.size());  // the edges not yet weighed
    std::iota(edges.begin(), edges.end(), 0u);
    std::vector<double> key(reference.edges.size());
    while (!edges.empty()) {
        for (const std::uint32_t e : edges) {
            key[e] = left[reference.edges[e].first] * left[reference.edges[e].second];
        }
        const auto r = static_cast<std::ptrdiff_t>(randomBelow(random, static_cast<std::uint32_t>(edges.size())));
        std::nth_element(edges.begin(), edges.begin() + r, edges.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::make_pair(key[a], a) < std::make_pair(key[b], b);
        });
        const std::uint32_t chosen = edges[static_cast<std::size_t>(r)];
        const double weight = weights[static_cast<std::size_t>(r)];
        reference.weights[chosen] = weight;
        left[reference.edges[chosen].first] -= weight;
        left[reference.edges[chosen].second] -= weight;
        edges[static_cast<std::size_t>(r)] = edges.back();
        edges.pop_back();
        weights.erase(weights.begin() + r);
    }
}

double strengthDeviation(const Graph& reference, const std::vector<double>& strengths) {
    const std::vector<double> made = strengthsOf(reference);
    double sum = 0.0;
    std::size_t counted = 0;
    for (std::uint32_t u = 0; u < reference.nodes; ++u) {
        if (strengths[u] > 0) {
            sum += std::fabs(made[u] - strengths[u]) / strengths[u];
            ++counted;
        }
    }
    return counted == 0 ? 0.0 : sum / static_cast<double>(counted);
}

}  // namespace smallworld::engine
