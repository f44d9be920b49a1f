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

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// The edges not yet weighed, ranked by (key, index): a treap whose
// priorities are a hash of the index (no draw of the stream), with subtree
// sizes, so that the r-th edge is found, and an edge taken out or put back,
// in O(log m).
struct RankedEdges {
    std::vector<double> key;  // each edge's, set before it is inserted
    std::vector<std::uint32_t> left, right, size;
    std::vector<std::uint64_t> priority;
    std::uint32_t root = kNone;

    explicit RankedEdges(std::size_t edges)
        : key(edges), left(edges, kNone), right(edges, kNone), size(edges, 1), priority(edges) {
        for (std::size_t e = 0; e < edges; ++e) {
            std::uint64_t z = e + 0x9E3779B97F4A7C15ull;  // splitmix64
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            priority[e] = z ^ (z >> 31);
        }
    }
    bool before(std::uint32_t a, std::uint32_t b) const { return std::make_pair(key[a], a) < std::make_pair(key[b], b); }
    std::uint32_t sizeOf(std::uint32_t t) const { return t == kNone ? 0 : size[t]; }
    void update(std::uint32_t t) { size[t] = 1 + sizeOf(left[t]) + sizeOf(right[t]); }

    // t's edges before pivot into a, the others into b.
    void split(std::uint32_t t, std::uint32_t pivot, std::uint32_t& a, std::uint32_t& b) {
        if (t == kNone) {
            a = b = kNone;
        } else if (before(t, pivot)) {
            split(right[t], pivot, right[t], b);
            a = t;
            update(t);
        } else {
            split(left[t], pivot, a, left[t]);
            b = t;
            update(t);
        }
    }
    std::uint32_t merge(std::uint32_t a, std::uint32_t b) {
        if (a == kNone || b == kNone) {
            return a == kNone ? b : a;
        }
        if (priority[a] > priority[b]) {
            right[a] = merge(right[a], b);
            update(a);
            return a;
        }
        left[b] = merge(a, left[b]);
        update(b);
        return b;
    }
    void insert(std::uint32_t e) {
        left[e] = right[e] = kNone;
        size[e] = 1;
        std::uint32_t a = kNone;
        std::uint32_t b = kNone;
        split(root, e, a, b);
        root = merge(merge(a, e), b);
    }
    std::uint32_t erase(std::uint32_t t, std::uint32_t e) {
        if (t == e) {
            return merge(left[t], right[t]);
        }
        if (before(e, t)) {
            left[t] = erase(left[t], e);
        } else {
            right[t] = erase(right[t], e);
        }
        update(t);
        return t;
    }
    void erase(std::uint32_t e) { root = erase(root, e); }
    std::uint32_t at(std::size_t rank) const {
        std::uint32_t t = root;
        for (;;) {
            const std::size_t below = sizeOf(left[t]);
            if (rank < below) {
                t = left[t];
            } else if (rank == below) {
                return t;
            } else {
                rank -= below + 1;
                t = right[t];
            }
        }
    }
};

// The weights not yet dealt, by their place in the sorted list: the r-th
// found and taken out in O(log m) (a Fenwick tree of counts).
struct WeightsLeft {
    std::vector<std::uint32_t> tree;
    explicit WeightsLeft(std::size_t count) : tree(count + 1, 0) {
        for (std::size_t i = 1; i <= count; ++i) {
            tree[i] += 1;
            if (const std::size_t up = i + (i & (~i + 1)); up <= count) {
                tree[up] += tree[i];
            }
        }
    }
    std::size_t take(std::size_t rank) {  // the place of the rank-th left, from 0
        std::size_t at = 0;
        std::size_t step = 1;
        while (step * 2 < tree.size()) {
            step *= 2;
        }
        for (; step > 0; step /= 2) {
            if (at + step < tree.size() && tree[at + step] <= rank) {
                at += step;
                rank -= tree[at];
            }
        }
        for (std::size_t i = at + 1; i < tree.size(); i += i & (~i + 1)) {
            --tree[i];
        }
        return at;
    }
};

}  // namespace

void dealWeightsKeepingStrengths(Graph& reference, const std::vector<double>& strengths,
                                 const std::vector<double>& sortedWeights, RandomStream& random,
                                 const std::atomic<bool>* stop) {
    std::vector<double> left = strengths;
    const std::size_t m = reference.edges.size();
    // Each node's edges, to rank again those whose key a weight changed.
    std::vector<std::size_t> start(static_cast<std::size_t>(reference.nodes) + 1, 0);
    for (const auto& [u, v] : reference.edges) {
        ++start[u + 1];
        ++start[v + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::uint32_t> incident(2 * m);
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (std::uint32_t e = 0; e < m; ++e) {
        incident[fill[reference.edges[e].first]++] = e;
        incident[fill[reference.edges[e].second]++] = e;
    }
    RankedEdges ranked(m);
    for (std::uint32_t e = 0; e < m; ++e) {
        ranked.key[e] = left[reference.edges[e].first] * left[reference.edges[e].second];
        ranked.insert(e);
    }
    WeightsLeft weights(m);
    std::vector<bool> dealt(m, false);
    for (std::size_t remaining = m; remaining > 0; --remaining) {
        if (remaining % 256 == 0 && stop != nullptr && stop->load(std::memory_order_relaxed)) {
            return;
        }
        const std::size_t r = randomBelow(random, static_cast<std::uint32_t>(remaining));
        const std::uint32_t chosen = ranked.at(r);
        const double weight = sortedWeights[weights.take(r)];
        ranked.erase(chosen);
        dealt[chosen] = true;
        reference.weights[chosen] = weight;
        for (const std::uint32_t end : {reference.edges[chosen].first, reference.edges[chosen].second}) {
            left[end] -= weight;
        }
        for (const std::uint32_t end : {reference.edges[chosen].first, reference.edges[chosen].second}) {
            for (std::size_t k = start[end]; k < start[end + 1]; ++k) {
                const std::uint32_t e = incident[k];
                if (!dealt[e]) {
                    ranked.erase(e);
                    ranked.key[e] = left[reference.edges[e].first] * left[reference.edges[e].second];
                    ranked.insert(e);
                }
            }
        }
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
