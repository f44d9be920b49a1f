// The engine for R: one network's ratios from a weight matrix or an edge
// list (nodes from 1, as R counts). The references are made on a thread of
// their own while R's thread listens for Ctrl-C and draws the progress bar.
#include <Rcpp.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "common/numformat.h"
#include "engine/columns.h"
#include "engine/listening.h"
#include "engine/network.h"
#include "engine/rules.h"
#include "graphio/arrays.h"
#include "graphio/graphfile.h"
#include "graphio/host_settings.h"
#include "graphio/matrixbuilder.h"
#include "graphio/refusals.h"
#include "graphio/sweep.h"

using namespace smallworld;

namespace {

// The settings a refusal points to, in R's words.
const graphio::RemedyWords kArguments = {"largest_component = TRUE", "density", "threshold",
                                         "a weight matrix needs density or threshold", "absolute = TRUE",
                                         "length = \"neglog\""};

// R_CheckUserInterrupt leaves by a long jump when an interrupt is pending, which would skip the
// destructors of C++ frames, so this is only handed to R_ToplevelExec. The unused pointer is there
// because that function's callback type demands it.
void checkInterrupt(void*) {
    R_CheckUserInterrupt();
}

// A bar as utils::txtProgressBar(style = 3) draws it, on R's standard
// error, redrawn when its percentage changes.
void drawBar(std::size_t done, std::size_t total, int& drawn) {
    // Multiplying before the whole-number division keeps the fraction: 1 of 3 gives 100 / 3 = 33.
    // The result rounds down, so 100 appears only once done reaches total, and a total of zero
    // counts as finished instead of dividing by zero.
    const int percent = total == 0 ? 100 : static_cast<int>(100 * done / total);
    if (percent == drawn) {
        return;
    }
    drawn = percent;
    const int width = 50;
    // Each sign stands for two percent: 33 gives 16 signs and 34 blanks, so an odd step changes
    // only the printed number.
    const int filled = percent * width / 100;
    // The carriage return writes over the previous bar. Signs and blanks add up to width and the
    // number is padded to three places, so each line is equally long and leaves no remains of the
    // last.
    REprintf("\r  |%s%s| %3d%%", std::string(static_cast<std::size_t>(filled), '=').c_str(),
             std::string(static_cast<std::size_t>(width - filled), ' ').c_str(), percent);
}

}  // namespace

// [[Rcpp::export(.sw_ratios)]]
Rcpp::List swRatios(Rcpp::NumericMatrix x, bool edges, Rcpp::List settings) {
    graphio::HostLookup lookup;
    lookup.number = [&](const char* name) { return Rcpp::as<double>(settings[name]); };
    lookup.text = [&](const char* name) { return Rcpp::as<std::string>(settings[name]); };
    lookup.quote = '"';
    lookup.transitivityWithWeights =
        "clustering = \"transitivity\" is for binary graphs; weighted = TRUE measures Onnela's clustering";
    const graphio::HostSettings given = graphio::readHostSettings(lookup);
    if (!given.problem.empty()) {
        Rcpp::stop(given.problem);
    }
    const graphio::EdgeRule& rule = given.rule;
    const bool weighted = given.weighted;
    const engine::ReferenceSettings& reference = given.reference;

    graphio::ArrayRead read;
    std::uint32_t nodes = 0;
    const auto rows = static_cast<std::size_t>(x.nrow());
    if (edges && rule.columnsAsSources) {
        Rcpp::stop("transpose = TRUE is for matrices: a graph's or an edge list's arcs are read as given, source to target");
    }
    if (edges) {
        std::vector<engine::Edge> pairs(rows);
        std::vector<double> weights;
        double highest = 0;
        for (std::size_t k = 0; k < rows; ++k) {
            const double u = x(k, 0);
            const double v = x(k, 1);
            // Written as a negated conjunction so that NA and NaN, which fail every comparison,
            // are refused too. The upper limit is the largest 32-bit unsigned value, which keeps
            // the casts below defined.
            if (!(u >= 1 && v >= 1 && u == std::floor(u) && v == std::floor(v) && u <= 4294967295.0 &&
                  v <= 4294967295.0)) {
                Rcpp::stop("row " + std::to_string(k + 1) + " of the edge list: nodes are whole numbers from 1");
            }
            // The engine counts nodes from 0, so the row (1, 3) becomes the edge (0, 2). highest
            // keeps R's numbering and therefore doubles as a node count.
            pairs[k] = engine::Edge{static_cast<std::uint32_t>(u - 1), static_cast<std::uint32_t>(v - 1)};
            highest = std::max(highest, std::max(u, v));
            if (x.ncol() == 3) {
                weights.push_back(x(k, 2));
            }
        }
        // Nodes without edges at the end of the numbering come from the setting: edges up to node
        // 5 with nodes = 8 give 8, while nodes = 3 still gives 5.
        nodes = static_cast<std::uint32_t>(std::max(highest, Rcpp::as<double>(settings["nodes"])));
        read = graphio::graphOfEdges(nodes, pairs, weights, 1, rule.directed);
    } else {
        nodes = static_cast<std::uint32_t>(rows);
        read = graphio::graphOfMatrix(
            nodes, [&](std::uint32_t i, std::uint32_t j) { return x(i, j); }, rule, weighted, 1);
    }
    if (!read.problem.empty()) {
        Rcpp::stop(read.problem);
    }

    // Only the graph is moved out; read's count of density ties is still needed for the result.
    engine::Graph graph = std::move(read.graph);
    if (weighted) {
        const engine::WeightFault fault = engine::firstBadWeight(graph.weights, reference.length);
        if (fault.found()) {
            Rcpp::stop(graphio::weightRefusal(fault, shortestNumber(fault.weight), kArguments));
        }
    } else {
        graph.weights.clear();
    }
    // Taken before the graph is moved into prepareNetwork, while it still has the edges as read.
    // Rules other than density have no edge target and count as reached.
    const bool reached =
        rule.kind != graphio::EdgeRule::Kind::Density || graph.edges.size() >= graphio::edgesForDensity(nodes, rule.value, rule.directed);
    engine::Prepared prepared = engine::prepareNetwork(std::move(graph), reference);
    if (!prepared.ok) {
        Rcpp::stop(graphio::networkRefusal(prepared, rule.kind, kArguments));
    }

    // Ctrl-C heard every 50 ms (R_CheckUserInterrupt through R_ToplevelExec,
    // which returns instead of jumping); the bar drawn as references end.
    const bool progress = Rcpp::as<bool>(settings["progress"]);
    // No percentage equals -1, so the first call draws the bar even at 0%.
    int drawn = -1;
    // R_ToplevelExec returns FALSE when the check jumped out, so the negation makes the callback
    // answer true on an interrupt.
    const engine::Listened listened = engine::computeRatiosListening(
        prepared.graph, reference, [&](std::size_t done, std::size_t total) {
            if (progress) {
                drawBar(done, total, drawn);
            }
            return !R_ToplevelExec(checkInterrupt, nullptr);
        });
    // The bar never ends its own line, so this is done before the interrupt is raised or results
    // are returned.
    if (progress) {
        REprintf("\n");
    }
    if (listened.stopped) {
        throw Rcpp::internal::InterruptedException();  // R hears the interrupt once the work has stopped
    }
    const engine::Ratios& ratios = listened.ratios;

    Rcpp::List result;
    for (const engine::ResultCell& cell : engine::resultRow(prepared.graph, nodes, ratios, reference, reached)) {
        // Tested before plain text, because a whole number carried as text must reach R as a
        // number.
        if (cell.isText && cell.column->whole) {
            result.push_back(std::stod(cell.text), cell.column->name);  // R's numbers are doubles: a seed beyond 2^53 rounds
        } else if (cell.isText) {
            result.push_back(cell.text, cell.column->name);
        } else {
            result.push_back(cell.number, cell.column->name);
        }
    }
    result.push_back(static_cast<double>(read.densityTies), "density_ties");
    return result;
}

// A sweep's values as the program reads "a,b,c" or "start:stop:step".
// [[Rcpp::export(.sw_sweep_values)]]
std::vector<double> swSweepValues(std::string text, bool density) {
    graphio::Sweep sweep;
    std::string reason;
    if (!graphio::parseSweep(text, density, sweep, reason)) {
        Rcpp::stop(reason);
    }
    return sweep.values;
}
