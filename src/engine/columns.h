// The study table's columns, once: each column's name, what it holds and
// how it is written. The program's table header and rows, the Python
// module's result names and the documentation's column list are all made
// from this table, so that a column is named in one place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network.h"
#include "engine/verdict.h"

namespace smallworld::engine {

enum class ColumnId {
    Directory, Network, Nodes, Edges, Density,
    Clustering, PathLength, ClusteringRandMean, ClusteringRandSd, PathLengthRandMean, PathLengthRandSd,
    Gamma, Lambda, Sigma, GammaSe, LambdaSe, SigmaSe,
    References, SwapsPerEdge, SwapsMadePerEdge, AcceptedShare, Seed,
    ClusteringKind, EdgeRule, Format, Version, DensityTies,
    LatticeReferences, LatticeSwapsPerEdge, LatticeSwapsMadePerEdge, LatticeOrder,
    ClusteringLattMean, ClusteringLattSd, ClusteringLattMax, PathLengthLattMean, PathLengthLattSd,
    Omega, Swi, Swp, DeltaC, DeltaL,
    SweepValue, Measures, Status,
    // Appended after status, so that scripts reading columns by place keep working.
    DroppedNodes, SigmaStatus, OmegaStatus, SwiStatus, SwpStatus,
    Shard, ShardRows, LargestComponent, Variable, Labels, Delimiter, LatticeRule,
    Efficiency, Components, EfficiencyGlobal, EfficiencyGlobalRandMean, EfficiencyGlobalRandSd, EfficiencyGlobalRatio,
    EfficiencyLocal, EfficiencyLocalRandMean, EfficiencyLocalRandSd, EfficiencyLocalRatio, EfficiencyStatus,
    Directed, KeepStrengths, StrengthDeviation, Transpose,
};

// Where a column's value comes from.
enum class ColumnKind {
    Identity,  // which network and value: the front end's (a file, a name, a sweep's value)
    Graph,     // of the graph analysed: nodes, edges, density
    Measure,   // a number of the engine's Ratios
    Setting,   // a setting that decides the numbers
    Reading,   // how the graph was read (edge rule, format, ties): the graph reader's
    Verdict,   // the status, the network's or a family of measures'
};

// What a measure needs to have a value (else the cell is empty): a path
// length (a connected graph), and lattices, the propensity or efficiency asked for.
enum class ColumnNeeds { Nothing, Paths, Lattices, Propensity, Efficiency, Strengths };

struct Column {
    ColumnId id;
    const char* name;
    ColumnKind kind;
    ColumnNeeds needs;
    bool whole;           // a whole number (else a real number or text)
    const char* meaning;  // for the documentation's column list
};

extern const Column kStudyColumns[];
extern const std::size_t kStudyColumnCount;

const Column& column(ColumnId id);

// The header line of the study table: the names, tab-separated, and a line feed.
std::string studyTableHeader();

// A Measure column's number in ratios.
double measureValue(const Ratios& ratios, ColumnId id);

// Whether a measure has a value under settings, for a graph of ratios'
// components (of them only its components are read).
bool measureApplies(const Column& c, const ReferenceSettings& settings, const Ratios& ratios);

// A Setting column's text as the table writes it: "local", "random",
// "weighted neglog", "100".
std::string settingText(const ReferenceSettings& settings, ColumnId id);

// A Verdict column's text.
std::string verdictText(const Verdicts& verdicts, ColumnId id);

// 2m / n(n - 1) of the graph analysed; m / n(n - 1) of a directed one.
double graphDensity(std::uint64_t nodes, std::uint64_t edges, bool directed = false);

// One network's result as a front end hands it to its users: each column of
// the graph, its measures, the settings and the statuses (not the file's
// identity or reading), a number (NaN where a measure does not apply) or a
// text (a setting's, as the table writes it: a whole one is turned into its
// language's integer by the front end, exactly).
struct ResultCell {
    const Column* column;
    bool isText;
    double number;
    std::string text;
};
std::vector<ResultCell> resultRow(const Graph& analysed, std::uint32_t givenNodes, const Ratios& ratios,
                                  const ReferenceSettings& settings, bool densityReached);

}  // namespace smallworld::engine
