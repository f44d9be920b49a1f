// One network's small-world ratios: its clustering C and path length L
// against those of random references with the same degrees.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/clustering.h"
#include "engine/graph.h"
#include "engine/rules.h"
#include "engine/weighted.h"

namespace smallworld::engine {

// A reference is made of swapsPerEdge * m swaps, taking at most this many
// trials a swap: a graph so rigid that fewer than one trial in a thousand
// is a swap stops there, short of its swaps, and says so.
constexpr std::uint64_t kTrialsPerSwap = 1000;

// Lattice reference k draws from stream kLatticeStreams + k, apart from
// every random reference's.
constexpr std::uint64_t kLatticeStreams = std::uint64_t{1} << 63;

// The references being made at once hold copies of the graph: no more of
// them than the cores can work on, and than this many bytes hold.
constexpr std::size_t kReferenceBudget = std::size_t{1} << 30;

// The ring order of a lattice reference: drawn afresh for each from its own
// stream, so that the file's node order does not shape the lattice (the
// Brain Connectivity Toolbox), or the order of the nodes as given (networkx).
enum class LatticeOrder { Random, File };
inline constexpr Named<LatticeOrder> kLatticeOrderNames[] = {{"random", LatticeOrder::Random},
                                                             {"file", LatticeOrder::File}};

// How a lattice reference is made: the swaps of the Brain Connectivity
// Toolbox's latmio_und_connected (Sporns and Zwi 2004), each lattice making
// its swaps, or networkx's lattice_reference, for reproducing its omega
// (engine/rewire.h says how the two differ).
enum class LatticeRule { Bct, Networkx };
inline constexpr Named<LatticeRule> kLatticeRuleNames[] = {{"bct", LatticeRule::Bct},
                                                           {"networkx", LatticeRule::Networkx}};

struct ReferenceSettings {
    ClusteringKind clustering = ClusteringKind::AverageLocal;
    std::uint32_t references = 100;
    std::uint32_t swapsPerEdge = 10;  // swaps made, not tried
    std::uint32_t latticeReferences = 0;
    std::uint32_t latticeSwapsPerEdge = 5;
    LatticeOrder latticeOrder = LatticeOrder::Random;
    LatticeRule latticeRule = LatticeRule::Bct;  // networkx: latticeSwapsPerEdge counts its rounds
    // Weighted: C and L of the graph's weights (Graph::weights), for the
    // network and for references whose swaps carry each edge's weight.
    bool weighted = false;
    LengthKind length = LengthKind::Inverse;
    // Weighted: the random references' weights dealt so that each node's
    // strength stays near the network's (engine/strengths.h), not carried
    // by their edges through the swaps.
    bool keepStrengths = false;
    // The small-world propensity, of a lattice and a random network of the
    // graph's own edges and weights (engine/propensity.h), measured as the
    // network is.
    bool propensity = false;
    // Global and local efficiency against the random references'
    // (engine/efficiency.h); a disconnected network is then analysed whole,
    // not refused: its references keep the degrees but not connectedness
    // (no swap is refused for cutting the graph), and measures that need a
    // path length are left undefined.
    bool efficiency = false;
    // Directed graphs (engine/directed.h), the graphs' arcs read as such:
    // Fagiolo's clustering, directed distances, references that keep every
    // in- and out-degree and strong connectivity.
    bool directed = false;
    // Keep each reference's edges in Ratios::references, for users who
    // measure their own normalised quantities on the same nulls.
    bool keepReferences = false;
    std::uint64_t seed = 1;
    unsigned threads = 1;  // at most; fewer where the cores or the budget say so
    unsigned cores = 0;    // the CPUs the process may run on, as the front end found them (0: threads)
    bool largestComponent = false;
    void (*onHelperStart)() = nullptr;  // called first on each helper thread
    const std::atomic<bool>* stop = nullptr;  // when set, computeRatios ends early and throws Stopped
};

// Thrown by computeRatios when its settings' stop was set.
struct Stopped : std::exception {
    const char* what() const noexcept override { return "stopped"; }
};

// The graph to analyse: the network, or its largest component; refused
// (refusal, and reason in words without a remedy) when it is disconnected
// (unless efficiency is asked for), too small to rewire or admits no other
// graph of its degrees.
struct Prepared {
    bool ok = false;
    Refusal refusal = Refusal::None;
    std::string reason;
    std::uint32_t droppedNodes = 0;  // outside the largest component
    Graph graph;
    // graph's node u is the network's node original[u]; empty when graph
    // holds every node of the network as numbered there.
    std::vector<std::uint32_t> original;
};
Prepared prepareNetwork(Graph network, const ReferenceSettings& settings);

// One reference's edges (u < v, in order) and, weighted, their weights.
struct KeptReference {
    bool lattice = false;
    std::vector<Edge> edges;
    std::vector<double> weights;
};

struct Ratios {
    double clustering = 0;
    double pathLength = 0;
    double clusteringRandMean = 0;
    double clusteringRandSd = 0;  // sample standard deviation over the references
    double pathLengthRandMean = 0;
    double pathLengthRandSd = 0;
    double gamma = 0;             // C / mean C_rand
    double lambda = 0;            // L / mean L_rand
    double sigma = 0;             // gamma / lambda
    double gammaSe = 0;           // standard errors from the references' spread
    double lambdaSe = 0;
    double sigmaSe = 0;
    double acceptedShare = 0;     // swaps made per swap trial
    double swapsPerEdge = 0;      // swaps made per edge, over the references
    std::uint32_t cappedReferences = 0;  // references that met the trials' cap short of their swaps
    // With lattice references (NaN without):
    double clusteringLattMean = 0;
    double clusteringLattSd = 0;
    double clusteringLattMax = 0;  // C_latt: the highest of the lattices' and the network's own
    double pathLengthLattMean = 0;
    double pathLengthLattSd = 0;
    double omega = 0;              // L_rand / L - C / C_latt
    double swi = 0;                // (L - L_latt) / (L_rand - L_latt) * (C - C_rand) / (C_latt - C_rand)
    double latticeSwapsPerEdge = 0;
    std::uint32_t cappedLattices = 0;
    // SWI's denominators, L_rand - L_latt and C_latt - C_rand, within their
    // references' standard error of zero: SWI is then noise, and may land
    // far outside [0, 1].
    bool swiUnstable = false;
    // With the propensity (NaN without):
    double swp = 0;
    double deltaC = 0;
    double deltaL = 0;
    // The propensity's lattice or random network was disconnected, so its
    // path length infinite and deltaL 1.
    bool propensityDisconnected = false;
    // With efficiency (NaN without):
    double efficiencyGlobal = 0;
    double efficiencyGlobalRandMean = 0;
    double efficiencyGlobalRandSd = 0;
    double efficiencyGlobalRatio = 0;  // E_glob / mean E_glob,rand
    double efficiencyLocal = 0;
    double efficiencyLocalRandMean = 0;
    double efficiencyLocalRandSd = 0;
    double efficiencyLocalRatio = 0;   // E_loc / mean E_loc,rand
    // With keepStrengths: the mean over the random references of the mean
    // relative difference of a node's strength from the network's (NaN
    // without).
    double strengthDeviation = 0;
    // The graph's connected components: above 1, L and every measure made
    // of it (lambda, sigma, lattices, the propensity) are undefined, NaN.
    std::uint32_t components = 1;
    // With keepReferences: the random references, then the lattices, each
    // in the order of its stream.
    std::vector<KeptReference> references;
};

// The ratios of a prepared graph; random reference k draws from the stream
// of (seed, the graph's hash, k), lattice reference k from that of (seed,
// the graph's hash, 2^63 + k), the propensity's random network from that of
// (seed, the graph's hash, 3 x 2^62): the same graph gives the same numbers
// whatever its name. progress(done, total) is called as references end.
Ratios computeRatios(const Graph& g, const ReferenceSettings& settings,
                     const std::function<void(std::size_t, std::size_t)>& progress);

}  // namespace smallworld::engine
