/*
 * Takes a network from its first checks to its finished ratios. prepareNetwork either refuses it
 * with a reason or hands on a graph, cut to the largest component if asked; computeRatios measures
 * that graph and compares it with references made from it. The references run in parallel, each
 * filling its own slot k: slots below count are random, the rest lattices. The summaries are then
 * taken in slot order on the calling thread, so the number of threads does not change them. A stop
 * leaves computeRatios as the exception Stopped, never as half-filled ratios.
 */
#include "engine/network.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

#include "engine/directed.h"
#include "engine/efficiency.h"
#include "engine/parallel.h"
#include "engine/paths.h"
#include "engine/propensity.h"
#include "engine/random.h"
#include "engine/rewire.h"
#include "engine/strengths.h"

namespace smallworld::engine {
namespace {

// Mean and sample standard deviation, summed in index order as deviations
// from the first value: a mean of equal numbers is that number, its
// deviation 0.
void meanAndSd(const std::vector<double>& values, double& mean, double& sd) {
    // values must not be empty. For three values of 0.1 a plain sum divided by 3 gives
    // 0.10000000000000002; here shift is 0 and the mean is exactly 0.1.
    const double first = values.front();
    const double shift = std::accumulate(values.begin(), values.end(), 0.0,
                                         [first](double sum, double value) { return sum + (value - first); });
    mean = first + shift / static_cast<double>(values.size());
    const double squares = std::accumulate(values.begin(), values.end(), 0.0, [mean](double sum, double value) {
        return sum + (value - mean) * (value - mean);
    });
    // One value has no spread to estimate, and the divisor would be 0. For 2 and 4 the mean is 3,
    // squares is 2 and sd is sqrt(2 / 1) = 1.41.
    sd = values.size() > 1 ? std::sqrt(squares / static_cast<double>(values.size() - 1)) : 0.0;
}

// NaN without a sign, which prints as "nan" everywhere.
double unsignedNan(double value) {
    // On x86, 0.0 / 0.0 gives a NaN with its sign bit set, which some libraries print as "-nan".
    // Infinities pass through unchanged.
    return std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value;
}

// A reference's edges in order, each with its weight where weights are
// measured (a binary analysis's graph may still hold the weights it was
// read with, in a sweep).
KeptReference keptReference(const Graph& reference, bool lattice, bool weighted) {
    // Slot numbers are sorted instead of the edges themselves, because reference.weights is
    // matched to edges by slot. Edges (2,3), (0,1) give the order 1, 0, and both lists are then
    // read through it.
    std::vector<std::size_t> order(reference.edges.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return reference.edges[a] < reference.edges[b]; });
    KeptReference kept;
    kept.lattice = lattice;
    kept.edges.reserve(order.size());
    for (const std::size_t k : order) {
        kept.edges.push_back(reference.edges[k]);
        if (weighted) {
            kept.weights.push_back(reference.weights[k]);
        }
    }
    return kept;
}

}  // namespace

// The order of the checks matters: the component cut comes first, so that the size and swap checks
// judge the graph that will really be analysed. A large network may leave a component that is too
// small or complete.
Prepared prepareNetwork(Graph network, const ReferenceSettings& settings) {
    Prepared prepared;
    const Components components = findComponents(network);
    // With efficiency a disconnected network is analysed whole
    // (computeRatios counts its components).
    const bool whole = settings.efficiency && !settings.largestComponent;
    if (components.sizes.size() > 1 && !whole) {
        if (!settings.largestComponent) {
            prepared.refusal = Refusal::Disconnected;
            prepared.reason = network.directed ? "not strongly connected: " + std::to_string(components.sizes.size()) +
                                                     " strongly connected components"
                                               : "disconnected: " + std::to_string(components.sizes.size()) +
                                                     " components";
            return prepared;
        }
        // The largest; of equal ones, the one with the lowest node.
        const auto largest = static_cast<std::uint32_t>(
            std::max_element(components.sizes.begin(), components.sizes.end()) - components.sizes.begin());
        // droppedNodes and original must be filled before network is replaced below, as both read
        // the uncut network.
        prepared.droppedNodes = network.nodes - components.sizes[largest];
        // original maps a new node number to the old one. It agrees with componentGraph, which
        // also numbers the kept nodes in ascending order: a component of nodes 1, 4 and 5 gives
        // original = {1, 4, 5}, so new node 2 was node 5.
        for (std::uint32_t u = 0; u < network.nodes; ++u) {
            if (components.of[u] == largest) {
                prepared.original.push_back(u);
            }
        }
        network = componentGraph(network, components, largest);
    }
    // A swap needs two edges with four distinct ends. An empty network, which has no components at
    // all, passes the test above and is refused here.
    if (network.nodes < 4 || network.edges.size() < 2) {
        prepared.refusal = Refusal::TooSmall;
        prepared.reason = "too small to rewire: " + std::to_string(network.nodes) + " nodes, " +
                          std::to_string(network.edges.size()) + " edges (at least 4 and 2)";
        return prepared;
    }
    if (!anySwapPossible(network)) {
        // n is 64 bits wide so that n * (n - 1) does not wrap. Five nodes are complete with 10
        // edges, or with 20 arcs when directed.
        const std::uint64_t n = network.nodes;
        const bool complete = network.edges.size() == n * (n - 1) / (network.directed ? 1 : 2);
        prepared.refusal = complete ? Refusal::Complete : Refusal::NoOtherGraph;
        prepared.reason = complete ? "complete: every pair of nodes is an edge, so no swap can make a random reference"
                                   : "no random reference: the degrees allow no other graph (a star, or a threshold "
                                     "graph), so no swap can change it";
        return prepared;
    }
    prepared.ok = true;
    prepared.graph = std::move(network);
    return prepared;
}

// g should have passed prepareNetwork. settings.references must be at least 1, since the means
// read a first value and divide by the count, and progress must be callable, since it is called
// without a test.
Ratios computeRatios(const Graph& g, const ReferenceSettings& settings,
                     const std::function<void(std::size_t, std::size_t)>& progress) {
    Ratios ratios;
    const double none = std::numeric_limits<double>::quiet_NaN();
    ratios.components = static_cast<std::uint32_t>(findComponents(g).sizes.size());
    const bool connected = ratios.components == 1;
    // The network, its references and the propensity's two graphs all go through this and
    // measureL, so that each ratio compares values of the same measure.
    const auto measureC = [&](const Graph& graph) {
        return !settings.weighted ? clustering(graph, settings.clustering)
               : graph.directed   ? directedWeightedClustering(graph)
                                  : weightedClustering(graph);
    };
    // Undefined on a disconnected graph, which only efficiency analyses.
    // The path length's searches may share threads (the same result).
    const auto measureL = [&](const Graph& graph, Threads searchThreads) {
        // connected describes g, not the graph passed in, so a reference is taken to be as
        // connected as the network. The propensity's graphs, which need not be, are checked
        // separately by measureConnectedL.
        return !connected          ? none
               : settings.weighted && graph.directed
                   ? directedWeightedPathLength(graph, settings.length, settings.stop, searchThreads)
               : settings.weighted ? weightedPathLength(graph, settings.length, settings.stop, searchThreads)
                                   : meanPathLength(graph, settings.stop, searchThreads);
    };
    const std::size_t count = settings.references;
    // A disconnected graph has no lattices: what they measure needs L.
    const std::size_t lattices = connected ? settings.latticeReferences : 0;
    const std::size_t total = count + lattices;
    // No more copies at once than cores can work on, and no more than the
    // budget holds: more threads only add memory.
    const std::size_t graphBytes = (g.rows.size() + g.inRows.size()) * sizeof(std::uint64_t) +
                                   g.offsets.size() * sizeof(std::size_t) +
                                   g.neighbours.size() * sizeof(std::uint32_t) + g.edges.size() * sizeof(Edge) +
                                   g.weights.size() * sizeof(double) + 1;
    const unsigned cores = settings.cores == 0 ? settings.threads : settings.cores;
    // The + 1 in graphBytes keeps this division defined, and the max allows one copy even of a
    // graph larger than the budget.
    const auto affordable = static_cast<unsigned>(std::max<std::size_t>(1, kReferenceBudget / graphBytes));
    // This limits how many references, each with its own copy of g, are worked on at once. With 16
    // threads and 3 references, the division below gives each reference's searches 5 threads; with
    // more references than threads, each gets 1.
    const unsigned threads = std::min({settings.threads, cores, affordable});
    // The network's own path length runs alone, on every thread; a
    // reference's on the threads the references leave idle (a large graph
    // with one reference: a million nodes' path length is most of an hour
    // on one core).
    const Threads threadsEach{std::max(1u, static_cast<unsigned>(threads / std::max<std::size_t>(1, total))),
                              settings.onHelperStart};
    // The budget does not limit these threads: they search one shared graph and need no copy of
    // it.
    const Threads allThreads{std::min(settings.threads, cores), settings.onHelperStart};
    ratios.clustering = measureC(g);
    ratios.pathLength = measureL(g, allThreads);
    // The result vectors get their full size before the threads start. Each task writes only to
    // its own index k, so they need no lock, and none may grow while the work runs.
    std::vector<double> clusteringRef(total);
    std::vector<double> pathLengthRef(total);
    std::vector<double> globalRef(settings.efficiency ? count : 0);
    std::vector<double> localRef(settings.efficiency ? count : 0);
    std::vector<RewireCount> rewired(total);
    // Strength-keeping weights: the network's strengths and its weights in order.
    const bool dealt = settings.weighted && settings.keepStrengths;
    // Both are taken from g once and only read by the tasks. When no weights are dealt they stay
    // empty, and sorting an empty vector does nothing.
    const std::vector<double> strengths = dealt ? strengthsOf(g) : std::vector<double>();
    std::vector<double> sortedWeights = dealt ? g.weights : std::vector<double>();
    std::sort(sortedWeights.begin(), sortedWeights.end());
    std::vector<double> deviation(dealt ? count : 0);
    if (settings.keepReferences) {
        ratios.references.resize(total);
    }
    // The cast comes before the multiplication so that the product is formed in 64 bits. Ten swaps
    // per edge on 500 edges ask for 5,000 swaps.
    const std::uint64_t wanted = static_cast<std::uint64_t>(settings.swapsPerEdge) * g.edges.size();
    const std::uint64_t latticeWanted = static_cast<std::uint64_t>(settings.latticeSwapsPerEdge) * g.edges.size();
    // A reference's stream is made from the seed, this hash and the reference's number alone, so
    // it does not matter which thread takes a reference or when.
    const std::uint64_t identity = hashGraph(g);
    runParallel(
        total, threads,
        [&](std::size_t k) {
            // After a stop the remaining slots are left at zero; the check after runParallel
            // throws before any of them is averaged.
            if (settings.stop != nullptr && settings.stop->load()) {
                return;
            }
            // Rewiring changes the graph in place, while g is read by all the tasks, so each needs
            // its own copy.
            Graph reference = g;
            if (k < count) {
                RandomStream random = referenceStream(settings.seed, identity, k);
                rewired[k] = rewire(reference, wanted, wanted * kTrialsPerSwap, random, settings.stop, connected);
                // The weights are dealt after the rewiring, onto the edges the reference ends
                // with. Both steps draw from the same stream, so changing their order or the
                // number of draws changes every weighted reference of a given seed.
                if (dealt) {
                    dealWeightsKeepingStrengths(reference, strengths, sortedWeights, random, settings.stop);
                    deviation[k] = strengthDeviation(reference, strengths);
                }
                // Only random references are measured here: globalRef and localRef have count
                // slots, so a lattice's k would lie past their end.
                if (settings.efficiency) {
                    globalRef[k] = globalEfficiency(reference, settings.stop, threadsEach);
                    localRef[k] = localEfficiency(reference, settings.stop);
                }
            } else {
                // Lattices are numbered from their own start, so changing the number of random
                // references leaves their streams as they were. With count = 20, slot 22 uses
                // stream kLatticeStreams + 2.
                RandomStream random = referenceStream(settings.seed, identity, kLatticeStreams + (k - count));
                std::vector<std::uint32_t> position(g.nodes);
                if (settings.latticeOrder == LatticeOrder::Random) {
                    position = randomRingOrder(g.nodes, random);
                } else {
                    std::iota(position.begin(), position.end(), 0u);
                }
                rewired[k] = settings.latticeRule == LatticeRule::Networkx
                                 ? latticiseAsNetworkx(reference, latticeWanted, position, random, settings.stop)
                                 : latticise(reference, latticeWanted, latticeWanted * kTrialsPerSwap, position,
                                             random, settings.stop);
            }
            // Measured last, when the edges and the dealt weights are final; a weighted clustering
            // taken before the dealing would belong to another graph.
            clusteringRef[k] = measureC(reference);
            pathLengthRef[k] = measureL(reference, threadsEach);
            if (settings.keepReferences) {
                ratios.references[k] = keptReference(reference, k >= count, settings.weighted);
            }
        },
        [&](std::size_t done) { progress(done, total); }, settings.onHelperStart);
    // This must stay ahead of the averages, as a stopped run leaves slots that are empty or only
    // partly worked out.
    if (settings.stop != nullptr && settings.stop->load()) {
        throw Stopped{};
    }
    const auto slice = [&](const std::vector<double>& values, std::size_t from, std::size_t to) {
        return std::vector<double>(values.begin() + static_cast<std::ptrdiff_t>(from),
                                   values.begin() + static_cast<std::ptrdiff_t>(to));
    };
    meanAndSd(slice(clusteringRef, 0, count), ratios.clusteringRandMean, ratios.clusteringRandSd);
    meanAndSd(slice(pathLengthRef, 0, count), ratios.pathLengthRandMean, ratios.pathLengthRandSd);
    // With C = 0.5 and C_rand = 0.05, gamma is 10; with L = 3 and L_rand = 2.5, lambda is 1.2, so
    // sigma is 8.33. If C_rand is 0, gamma is infinite, or NaN when C is 0 too.
    ratios.gamma = unsignedNan(ratios.clustering / ratios.clusteringRandMean);
    ratios.lambda = unsignedNan(ratios.pathLength / ratios.pathLengthRandMean);
    ratios.sigma = unsignedNan(ratios.gamma / ratios.lambda);
    // Standard errors by the delta method, from the spread of the
    // references' means; C_rand and L_rand taken as independent.
    const double root = std::sqrt(static_cast<double>(count));
    // The relative error of a mean: with sd 0.01, 25 references and a mean of 0.1 it is 0.01 / 5 /
    // 0.1 = 0.02, so a gamma of 5 has a standard error of 0.1. The network's own C and L are taken
    // as exact. If relativeL is 0.015, sigma's relative error is sqrt(0.0004 + 0.000225) = 0.025.
    const double relativeC = ratios.clusteringRandSd / root / ratios.clusteringRandMean;
    const double relativeL = ratios.pathLengthRandSd / root / ratios.pathLengthRandMean;
    ratios.gammaSe = unsignedNan(std::fabs(ratios.gamma) * relativeC);
    ratios.lambdaSe = unsignedNan(std::fabs(ratios.lambda) * relativeL);
    // sqrt, which IEEE rounds alike everywhere; the libraries' hypot differs
    // in the last bit between Linux and Windows.
    ratios.sigmaSe =
        unsignedNan(std::fabs(ratios.sigma) * std::sqrt(relativeC * relativeC + relativeL * relativeL));
    std::uint64_t swaps = 0;
    std::uint64_t trials = 0;
    // Random references only; the lattices have their own target and are counted at the end.
    for (std::size_t k = 0; k < count; ++k) {
        swaps += rewired[k].swaps;
        trials += rewired[k].trials;
        ratios.cappedReferences += rewired[k].swaps < wanted ? 1 : 0;
    }
    // All swaps over all trials, so a reference that needed more trials weighs more than it would
    // in a mean of shares.
    ratios.acceptedShare = trials == 0 ? 0.0 : static_cast<double>(swaps) / static_cast<double>(trials);
    ratios.swapsPerEdge = static_cast<double>(swaps) / static_cast<double>(count) / static_cast<double>(g.edges.size());

    ratios.strengthDeviation = none;
    if (dealt) {
        double spread = 0;
        meanAndSd(deviation, ratios.strengthDeviation, spread);
    }

    // Set to NaN first, so that an efficiency nobody asked for reads as missing and not as 0.
    ratios.efficiencyGlobal = ratios.efficiencyGlobalRandMean = ratios.efficiencyGlobalRandSd = none;
    ratios.efficiencyGlobalRatio = ratios.efficiencyLocal = ratios.efficiencyLocalRandMean = none;
    ratios.efficiencyLocalRandSd = ratios.efficiencyLocalRatio = none;
    if (settings.efficiency) {
        ratios.efficiencyGlobal = globalEfficiency(g, settings.stop, allThreads);
        ratios.efficiencyLocal = localEfficiency(g, settings.stop);
        // localEfficiency returns 0 when stopped, so the flag must be read before these values
        // enter a ratio.
        if (settings.stop != nullptr && settings.stop->load()) {
            throw Stopped{};
        }
        meanAndSd(globalRef, ratios.efficiencyGlobalRandMean, ratios.efficiencyGlobalRandSd);
        meanAndSd(localRef, ratios.efficiencyLocalRandMean, ratios.efficiencyLocalRandSd);
        ratios.efficiencyGlobalRatio = unsignedNan(ratios.efficiencyGlobal / ratios.efficiencyGlobalRandMean);
        ratios.efficiencyLocalRatio = unsignedNan(ratios.efficiencyLocal / ratios.efficiencyLocalRandMean);
    }

    ratios.swp = ratios.deltaC = ratios.deltaL = none;
    if (settings.propensity && connected) {
        // The propensity has a stream of its own, so switching it on does not alter the
        // references.
        RandomStream random = referenceStream(settings.seed, identity, kPropensityStream);
        const Graph lattice = propensityLattice(g);
        const Graph randomNetwork = propensityRandom(g, random);
        // A disconnected network's path length is infinite (the lattice's
        // when it has fewer edges than nodes; the random network's by chance).
        const auto measureConnectedL = [&](const Graph& graph) {
            // measureL would not notice that this graph is disconnected, since it looks only at
            // whether g is.
            if (findComponents(graph).sizes.size() == 1) {
                return measureL(graph, allThreads);
            }
            ratios.propensityDisconnected = true;
            return std::numeric_limits<double>::infinity();
        };
        // C++ does not fix the order in which these arguments are evaluated. That does no harm, as
        // none of them draws from random and the flag they may set only ever goes to true.
        const Propensity p = propensityOf(ratios.clustering, ratios.pathLength, measureC(lattice),
                                          measureConnectedL(lattice), measureC(randomNetwork),
                                          measureConnectedL(randomNetwork));
        if (settings.stop != nullptr && settings.stop->load()) {
            throw Stopped{};
        }
        ratios.swp = unsignedNan(p.swp);
        ratios.deltaC = unsignedNan(p.deltaC);
        ratios.deltaL = unsignedNan(p.deltaL);
    }
    // Returning here also protects the code below, which takes a maximum over the lattices' slots
    // and divides by their number.
    if (lattices == 0) {
        for (double* value : {&ratios.clusteringLattMean, &ratios.clusteringLattSd, &ratios.clusteringLattMax,
                              &ratios.pathLengthLattMean, &ratios.pathLengthLattSd, &ratios.omega, &ratios.swi,
                              &ratios.latticeSwapsPerEdge}) {
            *value = none;
        }
        return ratios;
    }
    meanAndSd(slice(clusteringRef, count, total), ratios.clusteringLattMean, ratios.clusteringLattSd);
    meanAndSd(slice(pathLengthRef, count, total), ratios.pathLengthLattMean, ratios.pathLengthLattSd);
    // As networkx's omega takes it: a lattice reference that ends less
    // clustered than the network (a few swaps, or a network more ordered
    // than its lattices) does not make C / C_latt exceed 1.
    ratios.clusteringLattMax = *std::max_element(clusteringRef.begin() + static_cast<std::ptrdiff_t>(count),
                                                 clusteringRef.end());
    ratios.clusteringLattMax = std::max(ratios.clusteringLattMax, ratios.clustering);
    const double cLatt = ratios.clusteringLattMax;
    // With L_rand = 2.5, L = 3, C = 0.4 and cLatt = 0.5, omega is 0.833 - 0.8 = 0.033. Values near
    // 0 suggest a small world, positive ones a more random network and negative ones a more
    // ordered one.
    ratios.omega = unsignedNan(ratios.pathLengthRandMean / ratios.pathLength - ratios.clustering / cLatt);
    // Each factor places the network between its two kinds of reference. With L = 3, L_latt = 10
    // and L_rand = 2.5 the first is -7 / -7.5 = 0.933; with C = 0.4, C_rand = 0.1 and cLatt = 0.5
    // the second is 0.3 / 0.4 = 0.75, so swi is 0.7.
    ratios.swi = unsignedNan((ratios.pathLength - ratios.pathLengthLattMean) /
                             (ratios.pathLengthRandMean - ratios.pathLengthLattMean) *
                             ((ratios.clustering - ratios.clusteringRandMean) / (cLatt - ratios.clusteringRandMean)));
    // The standard error of a difference of the two references' means.
    const auto errorOf = [&](double randomSd, double latticeSd) {
        // With standard deviations 0.3 and 0.4 over 100 references of each kind, this is
        // sqrt(0.0009 + 0.0016) = 0.05.
        return std::sqrt(randomSd * randomSd / static_cast<double>(count) +
                         latticeSd * latticeSd / static_cast<double>(lattices));
    };
    // swi divides by both of these differences, so it is flagged when either is no larger than its
    // standard error. The comparison is <= so that a difference of 0 with no spread is flagged
    // too.
    ratios.swiUnstable =
        std::abs(ratios.pathLengthRandMean - ratios.pathLengthLattMean) <=
            errorOf(ratios.pathLengthRandSd, ratios.pathLengthLattSd) ||
        std::abs(cLatt - ratios.clusteringRandMean) <= errorOf(ratios.clusteringRandSd, ratios.clusteringLattSd);
    std::uint64_t latticeSwaps = 0;
    for (std::size_t k = count; k < total; ++k) {
        // Swaps of both rules are added up, but only the Bct rule has a target that a lattice can
        // fall short of.
        latticeSwaps += rewired[k].swaps;
        // networkx's rounds are its budget, not a cap: most end without a swap.
        ratios.cappedLattices += settings.latticeRule == LatticeRule::Bct && rewired[k].swaps < latticeWanted ? 1 : 0;
    }
    ratios.latticeSwapsPerEdge =
        static_cast<double>(latticeSwaps) / static_cast<double>(lattices) / static_cast<double>(g.edges.size());
    return ratios;
}

}  // namespace smallworld::engine
