/*
 * Holds the study table's columns as one constant array and turns an analysed graph and its
 * results into cells. The entries stand in the order of ColumnId, so an id doubles as an index.
 * resultRow walks the array once and lets each entry's kind choose the source of its cell: the
 * graph itself, measureValue once measureApplies has agreed, settingText or verdictText. These
 * lookups keep no state between calls, so a caller may use them singly and in any order. Identity
 * and Reading columns appear in the header line but get no cell, because their values come from
 * the front end and the graph reader.
 */
#include "engine/columns.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace smallworld::engine {

using K = ColumnKind;
using N = ColumnNeeds;

// Entries must stay in exactly the order of ColumnId's enumerators, because column() indexes the
// array with the id's value: Edges is enumerator 3 and must be entry 3. A column added in only one
// of the two places, or at different places in them, shifts every later lookup. New ones go at the
// end of both, which also keeps the places of the table's existing columns. The fields after the
// name are the kind, which picks the source in resultRow, the needs, which measureApplies tests,
// and whether the value is a whole number.
const Column kStudyColumns[] = {
    {ColumnId::Directory, "directory", K::Identity, N::Nothing, false, "the data directory, as given"},
    {ColumnId::Network, "network", K::Identity, N::Nothing, false, "the network's name"},
    {ColumnId::Nodes, "nodes", K::Graph, N::Nothing, true, "nodes of the graph analysed"},
    {ColumnId::Edges, "edges", K::Graph, N::Nothing, true, "edges of the graph analysed"},
    {ColumnId::Density, "density", K::Graph, N::Nothing, false, "2m / n(n - 1) of the graph analysed"},
    {ColumnId::Clustering, "clustering", K::Measure, N::Nothing, false, "C of the network"},
    {ColumnId::PathLength, "path_length", K::Measure, N::Paths, false, "L of the network"},
    {ColumnId::ClusteringRandMean, "clustering_rand_mean", K::Measure, N::Nothing, false,
     "mean C of the random references"},
    {ColumnId::ClusteringRandSd, "clustering_rand_sd", K::Measure, N::Nothing, false,
     "sample standard deviation of the random references' C"},
    {ColumnId::PathLengthRandMean, "path_length_rand_mean", K::Measure, N::Paths, false,
     "mean L of the random references"},
    {ColumnId::PathLengthRandSd, "path_length_rand_sd", K::Measure, N::Paths, false,
     "sample standard deviation of the random references' L"},
    {ColumnId::Gamma, "gamma", K::Measure, N::Nothing, false, "C / mean C_rand"},
    {ColumnId::Lambda, "lambda", K::Measure, N::Paths, false, "L / mean L_rand"},
    {ColumnId::Sigma, "sigma", K::Measure, N::Paths, false, "gamma / lambda"},
    {ColumnId::GammaSe, "gamma_se", K::Measure, N::Nothing, false,
     "standard error of gamma from the references' spread"},
    {ColumnId::LambdaSe, "lambda_se", K::Measure, N::Paths, false,
     "standard error of lambda from the references' spread"},
    {ColumnId::SigmaSe, "sigma_se", K::Measure, N::Paths, false, "standard error of sigma"},
    {ColumnId::References, "references", K::Setting, N::Nothing, true, "random references asked"},
    {ColumnId::SwapsPerEdge, "swaps_per_edge", K::Setting, N::Nothing, true, "swaps an edge asked of each reference"},
    {ColumnId::SwapsMadePerEdge, "swaps_made_per_edge", K::Measure, N::Nothing, false,
     "swaps made an edge, over the references (below swaps_per_edge where the cap was met)"},
    {ColumnId::AcceptedShare, "accepted_share", K::Measure, N::Nothing, false, "swaps made per swap tried"},
    {ColumnId::Seed, "seed", K::Setting, N::Nothing, true, "the seed of the references' random streams"},
    {ColumnId::ClusteringKind, "clustering_kind", K::Setting, N::Nothing, false,
     "local (mean local clustering) or transitivity"},
    {ColumnId::EdgeRule, "edge_rule", K::Reading, N::Nothing, false,
     "which weights are edges: nonzero, threshold V or density V with its ties' order, and absolute"},
    {ColumnId::Format, "format", K::Reading, N::Nothing, false, "matrix or edges"},
    {ColumnId::Version, "version", K::Reading, N::Nothing, false, "the version of the program that computed the row"},
    {ColumnId::DensityTies, "density_ties", K::Reading, N::Nothing, true,
     "pairs tied at a density's cutoff, some kept and some not"},
    {ColumnId::LatticeReferences, "lattice_references", K::Setting, N::Nothing, true, "lattice references asked"},
    {ColumnId::LatticeSwapsPerEdge, "lattice_swaps_per_edge", K::Setting, N::Nothing, true,
     "swaps an edge asked of each lattice"},
    {ColumnId::LatticeSwapsMadePerEdge, "lattice_swaps_made_per_edge", K::Measure, N::Lattices, false,
     "swaps made an edge, over the lattices"},
    {ColumnId::LatticeOrder, "lattice_order", K::Setting, N::Nothing, false,
     "the lattices' ring order: random (drawn for each) or file (the nodes' order)"},
    {ColumnId::ClusteringLattMean, "clustering_latt_mean", K::Measure, N::Lattices, false, "mean C of the lattices"},
    {ColumnId::ClusteringLattSd, "clustering_latt_sd", K::Measure, N::Lattices, false,
     "sample standard deviation of the lattices' C"},
    {ColumnId::ClusteringLattMax, "clustering_latt_max", K::Measure, N::Lattices, false,
     "C_latt: the highest of the lattices' and the network's C"},
    {ColumnId::PathLengthLattMean, "path_length_latt_mean", K::Measure, N::Lattices, false, "mean L of the lattices"},
    {ColumnId::PathLengthLattSd, "path_length_latt_sd", K::Measure, N::Lattices, false,
     "sample standard deviation of the lattices' L"},
    {ColumnId::Omega, "omega", K::Measure, N::Lattices, false, "L_rand / L - C / C_latt"},
    {ColumnId::Swi, "swi", K::Measure, N::Lattices, false,
     "the small-world index: (L - L_latt) / (L_rand - L_latt) x (C - C_rand) / (C_latt - C_rand)"},
    {ColumnId::Swp, "swp", K::Measure, N::Propensity, false, "the small-world propensity"},
    {ColumnId::DeltaC, "delta_c", K::Measure, N::Propensity, false, "the propensity's clustering deviation"},
    {ColumnId::DeltaL, "delta_l", K::Measure, N::Propensity, false, "the propensity's path length deviation"},
    {ColumnId::SweepValue, "sweep_value", K::Identity, N::Nothing, false, "the sweep's value, as file names spell it"},
    {ColumnId::Measures, "measures", K::Setting, N::Nothing, false, "binary, weighted inverse or weighted neglog"},
    {ColumnId::Status, "status", K::Verdict, N::Nothing, false, "ok, or what kept the row from being ok"},
    {ColumnId::DroppedNodes, "dropped_nodes", K::Graph, N::Nothing, true,
     "nodes left out of the network's largest component (with the largest component analysed)"},
    {ColumnId::SigmaStatus, "sigma_status", K::Verdict, N::Nothing, false,
     "gamma, lambda and sigma: ok, not finite, swap cap reached or density not reached"},
    {ColumnId::OmegaStatus, "omega_status", K::Verdict, N::Lattices, false,
     "omega: ok, not finite or swap cap reached; empty without lattices"},
    {ColumnId::SwiStatus, "swi_status", K::Verdict, N::Lattices, false,
     "the small-world index: ok, not finite, unstable (a denominator within its standard error of zero) or swap cap reached; empty without lattices"},
    {ColumnId::SwpStatus, "swp_status", K::Verdict, N::Propensity, false,
     "the propensity: ok or not finite; empty without it"},
    {ColumnId::Shard, "shard", K::Identity, N::Nothing, false,
     "K/N, the shard of a study split over a job array that wrote the row; empty in a whole study"},
    {ColumnId::ShardRows, "shard_rows", K::Identity, N::Nothing, true,
     "the rows of the shard's table, so that a merge finds one cut short; empty in a whole study"},
    {ColumnId::LargestComponent, "largest_component", K::Setting, N::Nothing, false,
     "yes where a disconnected network's largest component is analysed, no where it is refused"},
    {ColumnId::Variable, "variable", K::Reading, N::Nothing, false,
     "the .mat variable asked for (--variable); empty where none was"},
    {ColumnId::Labels, "labels", K::Reading, N::Nothing, false,
     "where a matrix's node labels were looked for: auto, none, rows, columns or both"},
    {ColumnId::Delimiter, "delimiter", K::Reading, N::Nothing, false,
     "the text files' field separator asked for: auto, tab, comma, semicolon or space"},
    {ColumnId::LatticeRule, "lattice_rule", K::Setting, N::Nothing, false,
     "how lattices are made: bct (the Brain Connectivity Toolbox's swaps) or networkx (its lattice_reference)"},
    {ColumnId::Efficiency, "efficiency", K::Setting, N::Nothing, false,
     "yes where efficiency was asked for (--efficiency), no where not"},
    {ColumnId::Components, "components", K::Graph, N::Nothing, true,
     "connected components of the graph analysed; above 1 only with efficiency, and then no path length"},
    {ColumnId::EfficiencyGlobal, "efficiency_global", K::Measure, N::Efficiency, false,
     "E_glob of the network: the mean of 1 / d over ordered pairs of nodes, 0 where no path joins them"},
    {ColumnId::EfficiencyGlobalRandMean, "efficiency_global_rand_mean", K::Measure, N::Efficiency, false,
     "mean E_glob of the random references"},
    {ColumnId::EfficiencyGlobalRandSd, "efficiency_global_rand_sd", K::Measure, N::Efficiency, false,
     "sample standard deviation of the random references' E_glob"},
    {ColumnId::EfficiencyGlobalRatio, "efficiency_global_ratio", K::Measure, N::Efficiency, false,
     "E_glob / mean E_glob,rand"},
    {ColumnId::EfficiencyLocal, "efficiency_local", K::Measure, N::Efficiency, false,
     "E_loc of the network: the mean over nodes of the E_glob of each node's neighbours' subgraph"},
    {ColumnId::EfficiencyLocalRandMean, "efficiency_local_rand_mean", K::Measure, N::Efficiency, false,
     "mean E_loc of the random references"},
    {ColumnId::EfficiencyLocalRandSd, "efficiency_local_rand_sd", K::Measure, N::Efficiency, false,
     "sample standard deviation of the random references' E_loc"},
    {ColumnId::EfficiencyLocalRatio, "efficiency_local_ratio", K::Measure, N::Efficiency, false,
     "E_loc / mean E_loc,rand"},
    {ColumnId::EfficiencyStatus, "efficiency_status", K::Verdict, N::Efficiency, false,
     "the efficiency ratios: ok, not finite, swap cap reached or density not reached; empty without them"},
    {ColumnId::Directed, "directed", K::Setting, N::Nothing, false,
     "yes where the graphs were read as directed (--directed): arcs, Fagiolo's clustering, directed distances"},
    {ColumnId::KeepStrengths, "keep_strengths", K::Setting, N::Nothing, false,
     "yes where the random references' weights were dealt to keep each node's strength (--keep-strengths), no where not"},
    {ColumnId::StrengthDeviation, "strength_deviation", K::Measure, N::Strengths, false,
     "with --keep-strengths: the mean over the references of each node's strength's mean relative difference from the network's"},
    {ColumnId::Transpose, "transpose", K::Reading, N::Nothing, false,
     "yes where a directed matrix's columns were read as the sources (--transpose), no where not"},
};
// The header declares the array without its length, so std::size works only here, where the
// initialiser is in view. Other files need this constant to loop over the table.
const std::size_t kStudyColumnCount = std::size(kStudyColumns);

// A plain index with no search and no bounds check: it relies on the table having one entry for
// each enumerator, in the same order. The reference is to a constant with static storage, so it
// may be kept.
const Column& column(ColumnId id) {
    return kStudyColumns[static_cast<std::size_t>(id)];
}

// Names every entry of the table, the Identity and Reading columns included, so it has more fields
// than resultRow has cells. The two must be matched through each cell's column, not by position.
std::string studyTableHeader() {
    std::string header;
    for (const Column& c : kStudyColumns) {
        // An empty header marks the first column, which gets no tab before it; this works because
        // no column's name is empty. The result starts "directory", tab, "network", with no tab at
        // its end. The name is made a std::string first, since two character pointers cannot be
        // added.
        header += (header.empty() ? "" : "\t") + std::string(c.name);
    }
    return header + '\n';
}

// Reads the field as it stands, without asking whether the measure was computed or makes sense for
// the graph. resultRow therefore calls measureApplies first and writes NaN itself where that says
// no.
double measureValue(const Ratios& r, ColumnId id) {
    switch (id) {
    case ColumnId::Clustering: return r.clustering;
    case ColumnId::PathLength: return r.pathLength;
    case ColumnId::ClusteringRandMean: return r.clusteringRandMean;
    case ColumnId::ClusteringRandSd: return r.clusteringRandSd;
    case ColumnId::PathLengthRandMean: return r.pathLengthRandMean;
    case ColumnId::PathLengthRandSd: return r.pathLengthRandSd;
    case ColumnId::Gamma: return r.gamma;
    case ColumnId::Lambda: return r.lambda;
    case ColumnId::Sigma: return r.sigma;
    case ColumnId::GammaSe: return r.gammaSe;
    case ColumnId::LambdaSe: return r.lambdaSe;
    case ColumnId::SigmaSe: return r.sigmaSe;
    // The ids and the fields differ in name here: this is the number of swaps made, kept in
    // Ratios, while ColumnId::SwapsPerEdge is the number asked for, a setting that settingText
    // reads. The lattices' pair of columns is split in the same way.
    case ColumnId::SwapsMadePerEdge: return r.swapsPerEdge;
    case ColumnId::AcceptedShare: return r.acceptedShare;
    case ColumnId::LatticeSwapsMadePerEdge: return r.latticeSwapsPerEdge;
    case ColumnId::ClusteringLattMean: return r.clusteringLattMean;
    case ColumnId::ClusteringLattSd: return r.clusteringLattSd;
    case ColumnId::ClusteringLattMax: return r.clusteringLattMax;
    case ColumnId::PathLengthLattMean: return r.pathLengthLattMean;
    case ColumnId::PathLengthLattSd: return r.pathLengthLattSd;
    case ColumnId::Omega: return r.omega;
    case ColumnId::Swi: return r.swi;
    case ColumnId::Swp: return r.swp;
    case ColumnId::DeltaC: return r.deltaC;
    case ColumnId::DeltaL: return r.deltaL;
    case ColumnId::EfficiencyGlobal: return r.efficiencyGlobal;
    case ColumnId::EfficiencyGlobalRandMean: return r.efficiencyGlobalRandMean;
    case ColumnId::EfficiencyGlobalRandSd: return r.efficiencyGlobalRandSd;
    case ColumnId::EfficiencyGlobalRatio: return r.efficiencyGlobalRatio;
    case ColumnId::EfficiencyLocal: return r.efficiencyLocal;
    case ColumnId::EfficiencyLocalRandMean: return r.efficiencyLocalRandMean;
    case ColumnId::EfficiencyLocalRandSd: return r.efficiencyLocalRandSd;
    case ColumnId::EfficiencyLocalRatio: return r.efficiencyLocalRatio;
    case ColumnId::StrengthDeviation: return r.strengthDeviation;
    // Reached by ids that are not Measure columns. A new Measure column needs its own case above,
    // or its cell is NaN, which reads the same as a measure that does not apply.
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

// Decides from the entry's needs alone, not from the value. With two components and efficiency on,
// path_length, sigma, omega and swp have no value, while gamma, which needs nothing, and
// efficiency_global still have theirs.
bool measureApplies(const Column& c, const ReferenceSettings& settings, const Ratios& ratios) {
    // Between two components some distance is infinite, so a mean path length exists only for a
    // connected graph. A count of 0 passes as well as 1.
    const bool paths = ratios.components <= 1;
    // The switch lists every ColumnNeeds value and has no default, so a compiler that warns about
    // unhandled enumerators points here when one is added.
    switch (c.needs) {
    case ColumnNeeds::Paths: return paths;
    // The lattice measures are held back as a group when the graph is disconnected, so even the
    // lattices' clustering, which uses no distances, is left empty then.
    case ColumnNeeds::Lattices: return paths && settings.latticeReferences > 0;
    case ColumnNeeds::Propensity: return paths && settings.propensity;
    case ColumnNeeds::Efficiency: return settings.efficiency;
    // Both settings are needed: keepStrengths on its own does nothing for a binary analysis, where
    // there are no weights to deal out.
    case ColumnNeeds::Strengths: return settings.weighted && settings.keepStrengths;
    case ColumnNeeds::Nothing: break;
    }
    // Columns with N::Nothing leave the switch by its break and land here, so they have a value
    // whatever the settings and the number of components.
    return true;
}

// Gives every setting as text, numbers too, so that a large whole number such as a seed keeps all
// its digits. A double holds every whole number exactly only up to 2^53.
std::string settingText(const ReferenceSettings& s, ColumnId id) {
    switch (id) {
    case ColumnId::References: return std::to_string(s.references);
    case ColumnId::SwapsPerEdge: return std::to_string(s.swapsPerEdge);
    case ColumnId::Seed: return std::to_string(s.seed);
    case ColumnId::ClusteringKind: return s.clustering == ClusteringKind::AverageLocal ? "local" : "transitivity";
    case ColumnId::LatticeReferences: return std::to_string(s.latticeReferences);
    case ColumnId::LatticeSwapsPerEdge: return std::to_string(s.latticeSwapsPerEdge);
    case ColumnId::LatticeOrder: return s.latticeOrder == LatticeOrder::Random ? "random" : "file";
    // The spelling comes from the shared table of rule names, not from a literal here, so a rule
    // renamed there changes the study table with it.
    case ColumnId::LatticeRule: return nameOf(kLatticeRuleNames, s.latticeRule);
    case ColumnId::LargestComponent: return s.largestComponent ? "yes" : "no";
    case ColumnId::Efficiency: return s.efficiency ? "yes" : "no";
    case ColumnId::Directed: return s.directed ? "yes" : "no";
    case ColumnId::KeepStrengths: return s.keepStrengths ? "yes" : "no";
    case ColumnId::Measures:
        // The weighted test comes first, so a binary analysis reads "binary" whatever length kind
        // is set; the length kind matters only for weighted graphs.
        return !s.weighted ? "binary" : s.length == LengthKind::Inverse ? "weighted inverse" : "weighted neglog";
    // Ids that are not settings give an empty text, not an error. A new Setting column without a
    // case would thus show as an empty cell.
    default: return {};
    }
}

// Only picks the text out of verdicts already reached: ratiosVerdicts decides them once for the
// whole row, so the statuses in a row agree with each other. The status column is the network's
// own verdict, the others each belong to a family of measures.
std::string verdictText(const Verdicts& v, ColumnId id) {
    switch (id) {
    case ColumnId::Status: return v.network;
    case ColumnId::SigmaStatus: return v.sigma;
    case ColumnId::OmegaStatus: return v.omega;
    case ColumnId::SwiStatus: return v.swi;
    case ColumnId::SwpStatus: return v.swp;
    case ColumnId::EfficiencyStatus: return v.efficiency;
    default: return {};
    }
}

// Edges over the number of places an edge can take. With 4 nodes there are 12 ordered pairs: 3
// undirected edges fill two each and give 2 x 3 / 12 = 0.5, while 3 arcs fill one each and give
// 0.25.
double graphDensity(std::uint64_t nodes, std::uint64_t edges, bool directed) {
    // Converted before the subtraction and the product, so that n - 1 cannot wrap at 0 nodes and
    // n(n - 1) cannot overflow an integer. With 0 or 1 node and no edges the quotient is 0 / 0, a
    // NaN.
    const auto n = static_cast<double>(nodes);
    return (directed ? 1.0 : 2.0) * static_cast<double>(edges) / (n * (n - 1.0));
}

// Builds the cells in table order but skips two kinds, so a cell's index is not its ColumnId. Each
// cell points at its entry in the constant table, which stays valid however long the cells are
// kept. The edges are counted from the analysed graph's edge list, while givenNodes is the node
// count before any were dropped.
std::vector<ResultCell> resultRow(const Graph& analysed, std::uint32_t givenNodes, const Ratios& ratios,
                                  const ReferenceSettings& settings, bool densityReached) {
    // Worked out once, before the loop, since all the status columns read from the same result.
    const Verdicts verdicts = ratiosVerdicts(ratios, settings, densityReached);
    std::vector<ResultCell> cells;
    for (std::size_t c = 0; c < kStudyColumnCount; ++c) {
        const Column& entry = kStudyColumns[c];
        const double nan = std::numeric_limits<double>::quiet_NaN();
        switch (entry.kind) {
        case ColumnKind::Graph: {
            const double edges = static_cast<double>(analysed.edges.size());
            // Edges is the fallback at the end of the chain, so a new Graph column needs its own
            // test above it or it would show the edge count. The values of different types all
            // become double here. For dropped_nodes, givenNodes must be no less than
            // analysed.nodes, as the difference is taken in unsigned integers first: 100 given and
            // 90 analysed give 10.
            const double value = entry.id == ColumnId::Density        ? graphDensity(analysed.nodes, analysed.edges.size(),
                                                                                     analysed.directed)
                                 : entry.id == ColumnId::DroppedNodes ? givenNodes - analysed.nodes
                                 : entry.id == ColumnId::Components   ? ratios.components
                                 : entry.id == ColumnId::Nodes        ? analysed.nodes
                                                                       : edges;
            cells.push_back({&entry, false, value, {}});
            break;
        }
        case ColumnKind::Measure:
            // A measure that does not apply is written as NaN whatever its field in ratios holds,
            // so a front end can treat NaN as the one sign of an empty number.
            cells.push_back(
                {&entry, false, measureApplies(entry, settings, ratios) ? measureValue(ratios, entry.id) : nan, {}});
            break;
        case ColumnKind::Setting:
            // The number of a text cell is NaN, so code that reads it without looking at isText
            // cannot take it for a real value.
            cells.push_back({&entry, true, nan, settingText(settings, entry.id)});
            break;
        case ColumnKind::Verdict:
            // The entry's needs are not tested for a verdict: whether a status is empty is settled
            // by ratiosVerdicts, which is given the settings.
            cells.push_back({&entry, true, nan, verdictText(verdicts, entry.id)});
            break;
        case ColumnKind::Identity:
        // Both kinds are named instead of being left to a default, so that a new ColumnKind shows
        // up as unhandled and is not silently skipped.
        case ColumnKind::Reading:
            break;
        }
    }
    return cells;
}

}  // namespace smallworld::engine
