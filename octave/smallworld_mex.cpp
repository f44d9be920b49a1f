// The engine for Octave and MATLAB: one network's ratios from a weight
// matrix or an edge list, through the MEX API the two share. Called by
// smallworld_ratios.m with the settings the caller gave, which the reader
// every interpreter shares checks against the settings table.
//
//   result = smallworld_mex(graph, settings, edges)
//
// graph: an n x n matrix of weights (edges by the settings' rule) or, with
// edges true, an m x 2 (or m x 3, with weights) edge list whose nodes count
// from 1. settings: a struct of the settings given, each a scalar or a
// character vector. result: a struct whose fields are the study table's
// columns. A refusal raises error('smallworld:refused', reason), a bad
// setting error('smallworld:badSetting', ...).
#include <mex.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "common/numformat.h"
#include "common/os.h"
#include "engine/columns.h"
#include "engine/listening.h"
#include "engine/network.h"
#include "engine/rules.h"
#include "graphio/analysis.h"
#include "graphio/named_settings.h"
#include "host_interrupt.h"

using namespace smallworld;

namespace {

// The message goes through a "%s" format, so a percent sign in it, say from a user's setting,
// prints as it stands and is not read as a conversion.
[[noreturn]] void fail(const char* id, const std::string& message) {
    mexErrMsgIdAndTxt(id, "%s", message.c_str());
    throw;  // not reached: mexErrMsgIdAndTxt does not return
}

// A field's value as the reader of named settings takes it.
graphio::HostValue hostValue(const mxArray* value) {
    graphio::HostValue out;
    out.typeName = mxGetClassName(value);
    if (mxIsChar(value)) {
        char* chars = mxArrayToString(value);
        out.type = graphio::HostValue::Type::Text;
        out.text = chars;
        mxFree(chars);
    } else if (mxGetNumberOfElements(value) != 1 || mxIsComplex(value)) {
        out.typeName = "a " + std::to_string(mxGetM(value)) + " x " + std::to_string(mxGetN(value)) + " " + out.typeName;
    } else if (mxIsLogical(value)) {
        out.type = graphio::HostValue::Type::Flag;
        out.flag = mxGetLogicals(value)[0];
    } else if (mxIsClass(value, "uint64")) {
        out.type = graphio::HostValue::Type::Whole;  // a seed the table gave back, all 64 bits
        out.whole = *static_cast<const std::uint64_t*>(mxGetData(value));
    } else if (mxIsNumeric(value)) {
        out.type = graphio::HostValue::Type::Real;
        out.real = mxGetScalar(value);
    }
    return out;
}

// The settings a refusal points to, in this front end's words.
const graphio::RefusalWords kWords = {{"'largest_component', true", "'density'", "'threshold'",
                                       "a weight matrix needs 'density' or 'threshold'", "'absolute', true",
                                       "'length', 'neglog'"},
                                      [](double weight) { return shortestNumber(weight); }};

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != 3 || !mxIsStruct(prhs[1]) || nlhs > 1) {
        fail("smallworld:usage", "usage: result = smallworld_mex(graph, settings, edges); smallworld_ratios calls it");
    }
    const mxArray* given = prhs[0];
    const mxArray* settings = prhs[1];
    if (!mxIsDouble(given) && !mxIsLogical(given)) {
        fail("smallworld:badGraph", "the graph must be a double or logical matrix");
    }
    if (mxIsSparse(given) || mxIsComplex(given) || mxGetNumberOfDimensions(given) != 2) {
        fail("smallworld:badGraph", "the graph must be a full, real, two-dimensional matrix (full(A) for a sparse one)");
    }
    const std::size_t rows = mxGetM(given);
    const std::size_t columns = mxGetN(given);
    const bool logical = mxIsLogical(given);
    const auto at = [&](std::size_t i, std::size_t j) {  // MATLAB keeps a matrix column by column
        return logical ? (mxGetLogicals(given)[i + j * rows] ? 1.0 : 0.0) : mxGetPr(given)[i + j * rows];
    };

    std::vector<std::string> givenNames;
    for (int k = 0; k < mxGetNumberOfFields(settings); ++k) {
        givenNames.emplace_back(mxGetFieldNameByNumber(settings, k));
    }
    const unsigned cores = os::usableCores();
    const graphio::NamedSettings read = graphio::readNamedSettings(
        givenNames, [&](const std::string& name) { return hostValue(mxGetField(settings, 0, name.c_str())); },
        graphio::HostStyle::Octave, cores);
    if (!read.problem.empty()) {
        fail("smallworld:badSetting", read.problem);
    }
    for (const std::string& unheeded : read.unheeded) {
        mexWarnMsgIdAndTxt("smallworld:unheeded", "%s", unheeded.c_str());
    }
    const graphio::AnalysisSettings& analysis = read.settings;
    const bool edges = mxIsLogicalScalarTrue(prhs[2]);
    if (edges && analysis.rule.columnsAsSources) {
        fail("smallworld:badSetting", "'transpose' is for matrices: a graph's or an edge list's arcs are read as given, source to target");
    }
    graphio::GraphInput input;
    input.firstIndex = 1;
    if (edges) {
        const std::string problem = graphio::readCountedEdges(rows, columns, at, 1, input);
        if (!problem.empty()) {
            fail("smallworld:badGraph", problem);
        }
    } else {
        if (rows != columns) {
            fail("smallworld:badGraph", "not a square matrix: " + std::to_string(rows) + " x " + std::to_string(columns) +
                                            " (an edge list takes 'edges', true)");
        }
        input.nodes = static_cast<std::uint32_t>(rows);
        input.cell = [&](std::uint32_t i, std::uint32_t j) { return at(i, j); };
    }
    graphio::ArrayRead graphRead = graphio::graphOfInput(input, analysis);
    if (!graphRead.problem.empty()) {
        fail("smallworld:refused", graphRead.problem);
    }
    const std::size_t ties = graphRead.cutoffTies;
    graphio::PreparedNetwork network =
        graphio::prepareGraph(std::move(graphRead.graph), analysis, analysis.rule.value, kWords);
    if (!network.ok) {
        fail("smallworld:refused", network.refusal);
    }
    const engine::Prepared& prepared = network.prepared;
    const engine::ReferenceSettings& reference = analysis.engine;
    const std::uint32_t nodes = network.nodes;
    const bool reached = network.densityReached;
    // Computed on a thread of its own while this one listens for Ctrl-C.
    engine::Listened listened;
    try {
        listened = engine::computeRatiosListening(
            prepared.graph, reference, [](std::size_t, std::size_t) { return hostInterruptPending(); });
    } catch (const std::bad_alloc&) {
        fail("smallworld:refused", "not enough memory for its references");  // as the program's status
    }
    if (listened.stopped) {
        hostInterrupt();
    }
    const engine::Ratios& ratios = listened.ratios;

    const std::vector<engine::ResultCell> row = engine::resultRow(prepared.graph, nodes, ratios, reference, reached);
    std::vector<const char*> names;
    for (const engine::ResultCell& cell : row) {
        names.push_back(cell.column->name);
    }
    const char* tiesColumn = engine::column(engine::ColumnId::DensityTies).name;
    names.push_back(tiesColumn);
    mxArray* result = mxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
    for (std::size_t k = 0; k < row.size(); ++k) {
        const engine::ResultCell& cell = row[k];
        mxArray* value = nullptr;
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
        mxSetField(result, 0, names[k], value);
    }
    mxSetField(result, 0, tiesColumn, mxCreateDoubleScalar(static_cast<double>(ties)));
    plhs[0] = result;
}
