// The rules every front end applies alike (the program, the Python module,
// later R and Octave): the ranges of the whole-number settings, which
// weights the weighted measures take, and why a network gets no ratios.
// Each front end spells a rule's remedy in its own terms (an option, a
// keyword); the rule itself, its numbers and its words are here only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/clustering.h"
#include "engine/weighted.h"

namespace smallworld::engine {

// A whole-number setting's range, inclusive.
struct WholeRange {
    std::uint64_t low;
    std::uint64_t high;
};
inline constexpr WholeRange kReferencesRange{1, 1000000};
inline constexpr WholeRange kSwapsRange{1, 1000000};
inline constexpr WholeRange kLatticeReferencesRange{0, 1000000};
inline constexpr WholeRange kLatticeSwapsRange{1, 1000000};
inline constexpr WholeRange kSeedRange{0, UINT64_MAX};
inline constexpr WholeRange kJobsRange{1, 1024};

// A named setting's choices: the names every front end takes (a front end
// may add an alias of its field's, such as networkx's "average").
template <typename T>
struct Named {
    const char* name;
    T value;
};
inline constexpr Named<ClusteringKind> kClusteringNames[] = {{"local", ClusteringKind::AverageLocal},
                                                             {"transitivity", ClusteringKind::Transitivity}};
// The name of value in a choice table (its first, where aliases follow).
template <typename T, std::size_t N>
const char* nameOf(const Named<T> (&names)[N], T value) {
    const auto found = std::find_if(std::begin(names), std::end(names), [&](const Named<T>& entry) {
        return entry.value == value;
    });
    return found == std::end(names) ? "" : found->name;
}
inline constexpr Named<LengthKind> kLengthNames[] = {{"inverse", LengthKind::Inverse}, {"neglog", LengthKind::NegLog}};

// "a whole number from LOW to HIGH", as refusals say what a setting takes.
std::string describeRange(const WholeRange& range);
inline bool inRange(std::uint64_t value, const WholeRange& range) {
    return value >= range.low && value <= range.high;
}

// The first weight the weighted measures cannot take: not above 0, not
// finite, above 1 where lengths are -log w, or so small that its length
// 1/w is beyond a double.
struct WeightFault {
    enum class Kind { None, NotPositive, NotFinite, AboveOne, LengthOverflows };
    Kind kind = Kind::None;
    double weight = 0.0;
    bool found() const { return kind != Kind::None; }
};
WeightFault firstBadWeight(const std::vector<double>& weights, LengthKind length);

// Why a network gets no ratios (Prepared::refusal); its words are
// Prepared::reason, to which each front end adds its remedy where one is.
enum class Refusal {
    None,
    Disconnected,  // remedy: analyse the largest component
    TooSmall,
    Complete,      // remedy, for a weight matrix: a density or a threshold
    NoOtherGraph,
};

}  // namespace smallworld::engine
