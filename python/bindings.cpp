// The engine for Python: one network's ratios from its nodes and edges, and
// the edges a weight matrix makes under the command line's rules. The
// computing runs on a thread of its own with the interpreter's lock
// released; the calling thread wakes every 50 ms to report progress and to
// hear Ctrl+C, which stops the work and raises KeyboardInterrupt.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "common/numformat.h"
#include "engine/columns.h"
#include "engine/graph.h"
#include "engine/network.h"
#include "engine/rules.h"
#include "engine/verdict.h"
#include "graphio/arrays.h"
#include "graphio/matrixbuilder.h"
#include "graphio/refusals.h"
#include "graphio/sweep.h"

namespace py = pybind11;
using namespace smallworld;

namespace {

// A named setting's value by the engine's names, or by an alias of the
// module's (networkx's "average" for the mean local clustering, "given"
// for the file's order); ValueError naming the keyword and its choices.
template <typename T, std::size_t N>
T named(const engine::Named<T> (&names)[N], const std::string& keyword, const std::string& word,
        std::initializer_list<engine::Named<T>> aliases = {}) {
    std::string choices;
    for (const auto& entry : names) {
        if (word == entry.name) {
            return entry.value;
        }
        choices += (choices.empty() ? "'" : "', '") + std::string(entry.name);
    }
    for (const auto& alias : aliases) {
        if (word == alias.name) {
            return alias.value;
        }
    }
    throw py::value_error(keyword + " is one of " + choices + "', not '" + word + "'");
}

// One network's references, shared with the thread that computes them.
struct Work {
    engine::Graph graph;
    engine::ReferenceSettings settings;
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> done{0};  // references made
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;  // under mutex
    engine::Ratios ratios;
    std::exception_ptr failure;
};

struct StopOnLeave {
    std::shared_ptr<Work> work;
    ~StopOnLeave() { work->stop = true; }
};

bool interpreterFinalizing() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing() != 0;
#else
    return _Py_IsFinalizing() != 0;
#endif
}

// A refused network's reason, with the keyword that would analyse it.
const graphio::RemedyWords kKeywords = {"largest_component=True", "density", "threshold",
                                        "a weight matrix needs density= or threshold=", "absolute=True",
                                        "length='neglog'"};

std::string refusalWithRemedy(const engine::Prepared& prepared, const std::string& edgeRule) {
    return graphio::networkRefusal(prepared,
                                   edgeRule == "density"     ? graphio::EdgeRule::Kind::Density
                                   : edgeRule == "threshold" ? graphio::EdgeRule::Kind::Threshold
                                                             : graphio::EdgeRule::Kind::NonZero,
                                   kKeywords);
}

// A weight the weighted measures cannot take, written as Python writes it.
std::string weightRefusal(const engine::WeightFault& fault) {
    return graphio::weightRefusal(fault, py::str(py::float_(fault.weight)).cast<std::string>(), kKeywords);
}

// A network's results under the study table's own column names (its graph,
// measures, settings and status), and what the module adds: the nodes
// left out of a largest component, the references that met the swap cap,
// and whether the propensity's networks were disconnected.
py::dict asDict(const engine::Prepared& prepared, const engine::Ratios& r, const engine::ReferenceSettings& settings,
                std::uint32_t nodes, bool densityReached) {
    py::dict d;
    for (const engine::ResultCell& cell : engine::resultRow(prepared.graph, nodes, r, settings, densityReached)) {
        if (cell.isText) {
            d[cell.column->name] = cell.column->whole ? py::object(py::int_(py::str(cell.text))) : py::str(cell.text);
        } else if (cell.column->whole) {
            d[cell.column->name] = static_cast<std::uint64_t>(cell.number);
        } else {
            d[cell.column->name] = cell.number;
        }
    }
    d["capped_references"] = r.cappedReferences;
    d["swp_disconnected"] = r.propensityDisconnected;
    return d;
}

// The references as (lattice, m x 2 edges in the network's node numbers,
// their weights or None) tuples, random references first.
py::list keptReferences(const std::vector<engine::KeptReference>& references, const std::vector<std::uint32_t>& original) {
    py::list list;
    for (const engine::KeptReference& reference : references) {
        py::array_t<std::uint32_t> edges({static_cast<py::ssize_t>(reference.edges.size()), py::ssize_t{2}});
        auto out = edges.mutable_unchecked<2>();
        for (std::size_t k = 0; k < reference.edges.size(); ++k) {
            const auto [u, v] = reference.edges[k];
            out(static_cast<py::ssize_t>(k), 0) = original.empty() ? u : original[u];
            out(static_cast<py::ssize_t>(k), 1) = original.empty() ? v : original[v];
        }
        py::object weights = py::none();
        if (!reference.weights.empty()) {
            weights = py::array_t<double>(static_cast<py::ssize_t>(reference.weights.size()), reference.weights.data());
        }
        list.append(py::make_tuple(reference.lattice, edges, weights));
    }
    return list;
}

// One network's ratios; ValueError with the command line's reason when the
// network is refused.
// given holds the settings by the module's keywords, checked by the Python
// side against RANGES; and edge_rule ("nonzero", "threshold", "density")
// and density_reached, of how the edges were made.
py::dict compute(std::uint32_t nodes, py::array_t<std::uint32_t, py::array::c_style | py::array::forcecast> edges,
                 const std::optional<py::array_t<double, py::array::c_style | py::array::forcecast>>& weights,
                 const py::dict& given, const std::function<void(std::size_t, std::size_t)>& progress) {
    const auto length = given["length"].cast<std::string>();
    const auto references = given["references"].cast<std::uint32_t>();
    const auto latticeReferences = given["lattice_references"].cast<std::uint32_t>();
    const auto jobs = given["jobs"].cast<unsigned>();
    const auto edgeRule = given["edge_rule"].cast<std::string>();
    if (edges.ndim() != 2 || (edges.shape(1) != 2 && edges.shape(0) != 0)) {
        throw py::value_error("edges must be an m x 2 array");
    }
    if (weights && weights->size() != edges.shape(0)) {
        throw py::value_error("a weight for each edge");
    }
    std::vector<engine::Edge> pairs(static_cast<std::size_t>(edges.shape(0)));
    const auto e = edges.unchecked<2>();
    for (py::ssize_t k = 0; k < edges.shape(0); ++k) {
        pairs[static_cast<std::size_t>(k)] = engine::Edge{e(k, 0), e(k, 1)};
    }
    std::vector<double> weightList;
    if (weights) {
        weightList.assign(weights->data(), weights->data() + weights->size());
    }
    const bool directed = given.contains("directed") && given["directed"].cast<bool>();
    graphio::ArrayRead read = graphio::graphOfEdges(nodes, pairs, weightList, 0, directed);
    if (!read.problem.empty()) {
        throw py::value_error(read.problem);
    }
    const bool weighted = weights.has_value();
    engine::ReferenceSettings settings;
    settings.references = references;
    settings.swapsPerEdge = given["swaps"].cast<std::uint32_t>();
    settings.seed = given["seed"].cast<std::uint64_t>();
    settings.clustering = named(engine::kClusteringNames, "clustering", given["clustering"].cast<std::string>(),
                                {{"average", engine::ClusteringKind::AverageLocal}});
    settings.latticeReferences = latticeReferences;
    settings.latticeSwapsPerEdge = given["lattice_swaps"].cast<std::uint32_t>();
    settings.latticeOrder = named(engine::kLatticeOrderNames, "lattice_order", given["lattice_order"].cast<std::string>(),
                                  {{"given", engine::LatticeOrder::File}});
    settings.latticeRule = named(engine::kLatticeRuleNames, "lattice_rule", given["lattice_rule"].cast<std::string>());
    settings.largestComponent = given["largest_component"].cast<bool>();
    settings.propensity = given["swp"].cast<bool>();
    settings.efficiency = given["efficiency"].cast<bool>();
    settings.keepReferences = given.contains("keep_references") && given["keep_references"].cast<bool>();
    settings.weighted = weighted;
    settings.directed = directed;
    settings.keepStrengths = given.contains("keep_strengths") && given["keep_strengths"].cast<bool>();
    settings.length = named(engine::kLengthNames, "length", length);
    engine::Graph graph = std::move(read.graph);
    if (weighted) {
        const engine::WeightFault fault = engine::firstBadWeight(graph.weights, settings.length);
        if (fault.found()) {
            throw py::value_error(weightRefusal(fault));
        }
    } else {
        graph.weights.clear();
    }
    if (const char* setting = engine::notForDirected(settings)) {
        const std::string name = setting;
        const std::string spelled = name == "clustering"     ? "clustering='transitivity'"
                                    : name == "lattice_rule" ? "lattice_rule='networkx'"
                                                             : name + "=True";
        throw py::value_error(spelled + " is for undirected graphs; directed=True analyses have none yet");
    }
    settings.threads = jobs == 0 ? std::max(1u, std::thread::hardware_concurrency()) : jobs;
    engine::Prepared prepared = engine::prepareNetwork(std::move(graph), settings);
    if (!prepared.ok) {
        throw py::value_error(refusalWithRemedy(prepared, edgeRule));
    }
    const std::size_t total = std::size_t{references} + latticeReferences;
    auto work = std::make_shared<Work>();
    work->graph = std::move(prepared.graph);
    work->settings = settings;
    work->settings.stop = &work->stop;
    // Told to stop however this call is left: by an exception, or ended with
    // its thread (a daemon thread at the interpreter's exit).
    const StopOnLeave leave{work};
    std::thread([work] {
        try {
            work->ratios = engine::computeRatios(work->graph, work->settings,
                                                 [&](std::size_t count, std::size_t) { work->done = count; });
        } catch (...) {
            work->failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(work->mutex);
            work->over = true;
        }
        work->ended.notify_all();
    }).detach();
    const auto waitFor = [&](std::chrono::milliseconds most) {
        std::unique_lock<std::mutex> lock(work->mutex);
        return work->ended.wait_for(lock, most, [&] { return work->over; });
    };
    std::size_t shown = 0;
    // The interpreter's lock is released by hand, not by a guard whose
    // undoing would take it again while the thread is being ended.
    PyThreadState* saved = PyEval_SaveThread();
    for (;;) {
        // Back as soon as the work ends, else every 50 ms.
        const bool over = waitFor(std::chrono::milliseconds(50));
        if (interpreterFinalizing()) {
            // The interpreter is going: this thread may not take its lock
            // again. The work stops; the process's end ends the thread.
            work->stop = true;
            waitFor(std::chrono::hours(24));
            for (;;) {
                std::this_thread::sleep_for(std::chrono::hours(1));
            }
        }
        PyEval_RestoreThread(saved);
        if (PyErr_CheckSignals() != 0) {
            // Ctrl+C: the work stops, and nothing is left running.
            work->stop = true;
            saved = PyEval_SaveThread();
            while (!waitFor(std::chrono::milliseconds(50))) {
            }
            PyEval_RestoreThread(saved);
            throw py::error_already_set();
        }
        const std::size_t now = over ? total + 1 : work->done.load();
        if (progress && now != shown && now <= total) {
            progress(now, total);
            shown = now;
        }
        if (over) {
            break;
        }
        saved = PyEval_SaveThread();
    }
    if (work->failure) {
        std::rethrow_exception(work->failure);
    }
    prepared.graph = std::move(work->graph);
    const engine::Ratios& ratios = work->ratios;
    if (progress) {
        progress(total, total);
    }
    py::dict d = asDict(prepared, ratios, settings, nodes, given["density_reached"].cast<bool>());
    if (settings.keepReferences) {
        d["kept_references"] = keptReferences(ratios.references, prepared.original);
    }
    return d;
}

// The edges of a square weight matrix under the command line's rules, cell by
// cell in row order as the command line reads a matrix file: (nodes, edges,
// ties at a density's cutoff).
py::tuple matrixEdges(py::array_t<double, py::array::c_style | py::array::forcecast> matrix, const std::string& rule,
                      double value, bool absolute, const std::string& densityTies, bool weighted, bool spanningTree,
                      bool directed, bool transpose) {
    if (matrix.ndim() != 2 || matrix.shape(0) != matrix.shape(1)) {
        throw py::value_error("not a square matrix");
    }
    graphio::EdgeRule edgeRule;
    edgeRule.kind = rule == "density"     ? graphio::EdgeRule::Kind::Density
                    : rule == "threshold" ? graphio::EdgeRule::Kind::Threshold
                                          : graphio::EdgeRule::Kind::NonZero;
    if (const std::string needs = graphio::ruleValueNeeds(edgeRule.kind, value); !needs.empty()) {
        throw py::value_error(rule + " must be " + needs + ", not " + py::str(py::float_(value)).cast<std::string>());
    }
    edgeRule.value = value;
    edgeRule.absolute = absolute;
    edgeRule.rowOrderTies = named(graphio::kDensityTiesNames, "density_ties", densityTies);
    edgeRule.spanningTree = spanningTree && edgeRule.kind == graphio::EdgeRule::Kind::Density;
    edgeRule.directed = directed;
    edgeRule.columnsAsSources = transpose;
    const auto n = static_cast<std::uint32_t>(matrix.shape(0));
    const auto cells = matrix.unchecked<2>();
    graphio::ArrayRead read = graphio::graphOfMatrix(
        n, [&](std::uint32_t i, std::uint32_t j) { return cells(i, j); }, edgeRule, weighted, 0);  // counted as numpy does
    if (!read.problem.empty()) {
        throw py::value_error(read.problem);
    }
    const std::size_t ties = read.densityTies;
    const engine::Graph& graph = read.graph;
    py::array_t<std::uint32_t> edges({static_cast<py::ssize_t>(graph.edges.size()), py::ssize_t{2}});
    py::array_t<double> weights(static_cast<py::ssize_t>(graph.edges.size()));
    auto out = edges.mutable_unchecked<2>();
    auto outWeights = weights.mutable_unchecked<1>();
    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        out(static_cast<py::ssize_t>(k), 0) = graph.edges[k].first;
        out(static_cast<py::ssize_t>(k), 1) = graph.edges[k].second;
        outWeights(static_cast<py::ssize_t>(k)) = graph.weights[k];
    }
    return py::make_tuple(n, edges, weights, ties);
}

// A sweep's values as the program reads the option's text ("a,b,c" or
// "start:stop:step"); ValueError with the program's reason.
std::vector<double> sweepValues(const std::string& text, bool density) {
    graphio::Sweep sweep;
    std::string reason;
    if (!graphio::parseSweep(text, density, sweep, reason)) {
        throw py::value_error(reason);
    }
    return sweep.values;
}

// The table's edge_rule text of the module's keywords; value the number
// (spelt as the program spells it) or the sweep as given.
std::string edgeRuleText(const std::string& rule, const std::variant<double, std::string>& given, bool absolute,
                         const std::string& densityTies, bool spanningTree) {
    const std::string value =
        std::holds_alternative<double>(given) ? shortestNumber(std::get<double>(given)) : std::get<std::string>(given);
    graphio::EdgeRule edgeRule;
    edgeRule.kind = rule == "density"     ? graphio::EdgeRule::Kind::Density
                    : rule == "threshold" ? graphio::EdgeRule::Kind::Threshold
                                          : graphio::EdgeRule::Kind::NonZero;
    edgeRule.absolute = absolute;
    edgeRule.rowOrderTies = named(graphio::kDensityTiesNames, "density_ties", densityTies);
    edgeRule.spanningTree = spanningTree && edgeRule.kind == graphio::EdgeRule::Kind::Density;
    return graphio::edgeRuleText(edgeRule, value);
}

}  // namespace

PYBIND11_MODULE(_smallworld, m) {
    m.doc() = "The smallworld engine: one network's small-world ratios.";
    m.def("compute", &compute, py::arg("nodes"), py::arg("edges"), py::arg("weights"), py::arg("settings"),
          py::arg("progress"));
    m.def("density_edges", &graphio::edgesForDensity, py::arg("nodes"), py::arg("density"), py::arg("directed") = false);
    m.def("matrix_edges", &matrixEdges, py::arg("matrix"), py::arg("rule"), py::arg("value"), py::arg("absolute"),
          py::arg("density_ties"), py::arg("weighted"), py::arg("spanning_tree"), py::arg("directed"),
          py::arg("transpose"));
    py::dict ranges;
    const std::pair<const char*, engine::WholeRange> wholes[] = {
        {"references", engine::kReferencesRange},          {"swaps", engine::kSwapsRange},
        {"lattice_references", engine::kLatticeReferencesRange}, {"lattice_swaps", engine::kLatticeSwapsRange},
        {"seed", engine::kSeedRange},                      {"jobs", engine::kJobsRange},
    };
    for (const auto& [name, range] : wholes) {
        ranges[name] = py::make_tuple(range.low, range.high);
    }
    m.attr("RANGES") = ranges;
    py::list ties;
    for (const auto& entry : graphio::kDensityTiesNames) {
        ties.append(entry.name);
    }
    m.attr("DENSITY_TIES") = ties;
    py::list columns;  // the study table's, in the program's order
    for (std::size_t c = 0; c < engine::kStudyColumnCount; ++c) {
        columns.append(engine::kStudyColumns[c].name);
    }
    m.attr("COLUMNS") = columns;
    m.def("sweep_values", &sweepValues, py::arg("text"), py::arg("density"));
    m.def("area_under", &graphio::areaUnder, py::arg("values"), py::arg("measure"));
    m.def("edge_rule_text", &edgeRuleText, py::arg("rule"), py::arg("value"), py::arg("absolute"),
          py::arg("density_ties"), py::arg("spanning_tree"));
}
