// The engine for Octave and MATLAB: one network's ratios from a weight
// matrix or an edge list, through the MEX API the two share. Called by
// smallworld_ratios.m, which reads the name-value pairs; this gateway
// checks every setting itself against the engine's ranges and names.
//
//   result = smallworld_mex(graph, settings)
//
// graph: an n x n matrix of weights (edges by settings.rule) or, with
// settings.edges true, an m x 2 (or m x 3, with weights) edge list whose
// nodes count from 1. settings: a struct of the scalar fields below.
// result: a struct whose fields are the study table's columns. A refusal
// raises error('smallworld:refused', reason), a bad setting
// error('smallworld:badSetting', ...).
#include <mex.h>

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
#include "host_interrupt.h"

using namespace smallworld;

namespace {

// The message goes through a "%s" format, so a percent sign in it, say from a user's setting,
// prints as it stands and is not read as a conversion.
[[noreturn]] void fail(const char* id, const std::string& message) {
    mexErrMsgIdAndTxt(id, "%s", message.c_str());
    throw;  // not reached: mexErrMsgIdAndTxt does not return
}

// Looks only at the struct's first element. mxGetField gives null for an absent field and for one
// never filled, so both end in the same error. The array returned still belongs to settings and
// must not be freed.
const mxArray* field(const mxArray* settings, const char* name) {
    const mxArray* value = mxGetField(settings, 0, name);
    if (value == nullptr) {
        fail("smallworld:badSetting", std::string("settings has no field ") + name);
    }
    return value;
}

// Logicals pass too, so true and false read as 1 and 0. An empty matrix has 0 elements and is
// refused, but NaN and infinities get through: ranges are for the callers to check.
double number(const mxArray* settings, const char* name) {
    const mxArray* value = field(settings, name);
    if (!(mxIsDouble(value) || mxIsLogical(value)) || mxGetNumberOfElements(value) != 1 || mxIsComplex(value)) {
        fail("smallworld:badSetting", std::string(name) + " must be one real number");
    }
    return mxGetScalar(value);
}

std::string text(const mxArray* settings, const char* name) {
    const mxArray* value = field(settings, name);
    if (!mxIsChar(value)) {
        fail("smallworld:badSetting", std::string(name) + " must be a character vector");
    }
    // mxArrayToString allocates a buffer of its own, so the text is copied into a std::string
    // before the buffer is freed.
    char* chars = mxArrayToString(value);
    std::string out(chars);
    mxFree(chars);
    return out;
}

// The settings a refusal points to, in this front end's words.
const graphio::RemedyWords kSettings = {"'largest_component', true", "'density'", "'threshold'",
                                        "a weight matrix needs 'density' or 'threshold'", "'absolute', true",
                                        "'length', 'neglog'"};

}  // namespace

// Works in stages, each of which may end the call through fail: the shape of the arguments, the
// settings, the graph from an edge list or a matrix, its weights, the prepared network, then the
// ratios. plhs[0] is set last, so a refused call hands back no half-filled struct.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != 2 || !mxIsStruct(prhs[1]) || nlhs > 1) {
        fail("smallworld:usage", "usage: result = smallworld_mex(graph, settings); smallworld_ratios calls it");
    }
    const mxArray* given = prhs[0];
    const mxArray* settings = prhs[1];
    if (!mxIsDouble(given) && !mxIsLogical(given)) {
        fail("smallworld:badGraph", "the graph must be a double or logical matrix");
    }
    // Needed before anything is read through at, which indexes one dense block of real values; a
    // sparse array stores only its nonzero entries.
    if (mxIsSparse(given) || mxIsComplex(given) || mxGetNumberOfDimensions(given) != 2) {
        fail("smallworld:badGraph", "the graph must be a full, real, two-dimensional matrix (full(A) for a sparse one)");
    }
    const std::size_t rows = mxGetM(given);
    const std::size_t columns = mxGetN(given);
    const bool logical = mxIsLogical(given);
    // Logical arrays hold one-byte elements, so they need their own accessor. In a 3 x 2 edge
    // list, at(1, 1) reads element 1 + 1 * 3 = 4, the second row's second node.
    const auto at = [&](std::size_t i, std::size_t j) {  // MATLAB keeps a matrix column by column
        return logical ? (mxGetLogicals(given)[i + j * rows] ? 1.0 : 0.0) : mxGetPr(given)[i + j * rows];
    };

    graphio::HostLookup lookup;
    lookup.number = [&](const char* name) { return number(settings, name); };
    lookup.text = [&](const char* name) { return text(settings, name); };
    lookup.quote = '\'';
    lookup.transitivityWithWeights =
        "'clustering', 'transitivity' is for binary graphs; 'weighted' measures Onnela's clustering";
    const graphio::HostSettings read = graphio::readHostSettings(lookup);
    if (!read.problem.empty()) {
        fail("smallworld:badSetting", read.problem);
    }
    // These are references into read, which therefore has to live as long as they are used, down
    // to the result row.
    const graphio::EdgeRule& rule = read.rule;
    const bool weighted = read.weighted;
    const engine::ReferenceSettings& reference = read.reference;

    graphio::ArrayRead graphRead;
    std::uint32_t nodes = 0;
    if (number(settings, "edges") != 0 && rule.columnsAsSources) {
        fail("smallworld:badSetting", "'transpose' is for matrices: a graph's or an edge list's arcs are read as given, source to target");
    }
    if (number(settings, "edges") != 0) {
        // An edge list, nodes counted from 1 as MATLAB counts.
        if (columns != 2 && columns != 3) {
            fail("smallworld:badGraph", "an edge list is m x 2, or m x 3 with weights");
        }
        std::vector<engine::Edge> pairs(rows);
        std::vector<double> weights;
        double highest = 0;
        for (std::size_t k = 0; k < rows; ++k) {
            const double u = at(k, 0);
            const double v = at(k, 1);
            // Written as a negated "all hold" so that NaN, for which each comparison is false, is
            // refused as well. The upper bound is 2^32 - 1, so the casts to 32 bits below cannot
            // overflow.
            if (!(u >= 1 && v >= 1 && u == std::floor(u) && v == std::floor(v) && u <= 4294967295.0 && v <= 4294967295.0)) {
                fail("smallworld:badGraph", "row " + std::to_string(k + 1) + " of the edge list: nodes are whole numbers from 1");
            }
            pairs[k] = engine::Edge{static_cast<std::uint32_t>(u - 1), static_cast<std::uint32_t>(v - 1)};
            // The highest number named becomes the node count: rows (1, 2) and (2, 5) give 5
            // nodes, with 3 and 4 counted though no edge touches them. A list without rows leaves
            // it at 0.
            highest = std::max(highest, std::max(u, v));
            if (columns == 3) {
                weights.push_back(at(k, 2));
            }
        }
        // Comes after the rows are read, so a malformed row is reported ahead of a rule that does
        // not fit.
        if (rule.kind != graphio::EdgeRule::Kind::NonZero) {
            fail("smallworld:badSetting", "an edge list's edges are given: 'density' and 'threshold' rule a matrix");
        }
        nodes = static_cast<std::uint32_t>(highest);
        graphRead = graphio::graphOfEdges(nodes, pairs, weights, 1, rule.directed);
    } else {
        if (rows != columns) {
            fail("smallworld:badGraph", "not a square matrix: " + std::to_string(rows) + " x " + std::to_string(columns) +
                                            " (an edge list takes 'edges', true)");
        }
        nodes = static_cast<std::uint32_t>(rows);
        graphRead = graphio::graphOfMatrix(
            nodes, [&](std::uint32_t i, std::uint32_t j) { return at(i, j); }, rule, weighted, 1);
    }
    if (!graphRead.problem.empty()) {
        fail("smallworld:refused", graphRead.problem);
    }

    // Only the graph is moved out; graphRead.densityTies is still read at the end.
    engine::Graph graph = std::move(graphRead.graph);
    if (weighted) {
        // Which weights count as bad depends on the length setting, so the check needs both.
        const engine::WeightFault fault = engine::firstBadWeight(graph.weights, reference.length);
        if (fault.found()) {
            fail("smallworld:refused", graphio::weightRefusal(fault, shortestNumber(fault.weight), kSettings));
        }
    } else {
        graph.weights.clear();
    }
    // Counted now because the next step takes the graph away. Under a density rule, reached turns
    // false when fewer edges were kept than the density asks for, for example 90 where 100 are
    // needed; under other rules it is true.
    const std::size_t edgesKept = graph.edges.size();
    const bool reached = rule.kind != graphio::EdgeRule::Kind::Density ||
                         edgesKept >= graphio::edgesForDensity(nodes, rule.value, rule.directed);
    engine::Prepared prepared = engine::prepareNetwork(std::move(graph), reference);
    if (!prepared.ok) {
        fail("smallworld:refused", graphio::networkRefusal(prepared, rule.kind, kSettings));
    }
    // Computed on a thread of its own while this one listens for Ctrl-C.
    const engine::Listened listened = engine::computeRatiosListening(
        prepared.graph, reference, [](std::size_t, std::size_t) { return hostInterruptPending(); });
    if (listened.stopped) {
        hostInterrupt();
    }
    const engine::Ratios& ratios = listened.ratios;

    // nodes is the count of the graph as given, passed beside the prepared graph, which may differ
    // from it.
    const std::vector<engine::ResultCell> row = engine::resultRow(prepared.graph, nodes, ratios, reference, reached);
    std::vector<const char*> names;
    for (const engine::ResultCell& cell : row) {
        names.push_back(cell.column->name);
    }
    // Appended after the row's own names, so names[k] still matches row[k] in the loop below.
    names.push_back("density_ties");
    mxArray* result = mxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
    for (std::size_t k = 0; k < row.size(); ++k) {
        const engine::ResultCell& cell = row[k];
        mxArray* value = nullptr;
        // The seed case must come first, since a seed would also fit the next branch. There it
        // would pass through a double, which is exact only up to 2^53: 9007199254740993 would come
        // back as 9007199254740992.
        if (cell.isText && cell.column->whole && cell.column->id == engine::ColumnId::Seed) {
            value = mxCreateNumericMatrix(1, 1, mxUINT64_CLASS, mxREAL);  // a seed needs all 64 bits
            *static_cast<std::uint64_t*>(mxGetData(value)) = std::stoull(cell.text);
        } else if (cell.isText && cell.column->whole) {
            value = mxCreateDoubleScalar(std::stod(cell.text));
        } else if (cell.isText) {
            value = mxCreateString(cell.text.c_str());
        } else {
            value = mxCreateDoubleScalar(cell.number);
        }
        // The struct takes ownership of value, so it is not destroyed here.
        mxSetField(result, 0, names[k], value);
    }
    mxSetField(result, 0, "density_ties", mxCreateDoubleScalar(static_cast<double>(graphRead.densityTies)));
    plhs[0] = result;
}
