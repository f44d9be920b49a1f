// The engine for Python: one network's ratios from a weight matrix or an
// edge list and the settings by name, read by the reader every interpreter
// shares; the settings table, for the module's keywords. The computing runs
// on a thread of its own with the interpreter's lock released; the calling
// thread wakes every 50 ms to report progress and to hear Ctrl+C, which
// stops the work and raises KeyboardInterrupt.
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
#include "common/os.h"
#include "engine/columns.h"
#include "engine/graph.h"
#include "engine/network.h"
#include "engine/rules.h"
#include "engine/verdict.h"
#include "graphio/analysis.h"
#include "graphio/arrays.h"
#include "graphio/named_settings.h"
#include "graphio/matrixbuilder.h"
#include "graphio/refusals.h"
#include "graphio/sweep.h"

namespace py = pybind11;
using namespace smallworld;

namespace {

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

// A refused network's reason, with the keyword that would analyse it; a
// weight written as Python writes it.
const graphio::RefusalWords kWords = {{"largest_component=True", "density", "threshold",
                                       "a weight matrix needs density= or threshold=", "absolute=True",
                                       "length='neglog'"},
                                      [](double weight) { return py::str(py::float_(weight)).cast<std::string>(); }};

// A keyword's value as the reader of named settings takes it.
graphio::HostValue hostValue(const py::handle& value) {
    graphio::HostValue out;
    const std::string type = py::str(py::type::of(value).attr("__name__")).cast<std::string>();
    out.typeName = type;
    if (PyBool_Check(value.ptr()) || type == "bool_") {
        out.type = graphio::HostValue::Type::Flag;
        out.flag = value.cast<bool>();
    } else if (PyLong_Check(value.ptr()) || (py::hasattr(value, "__index__") && !PyFloat_Check(value.ptr()) &&
                                             py::hasattr(value, "dtype"))) {
        const py::int_ whole(py::reinterpret_borrow<py::object>(value));
        out.type = graphio::HostValue::Type::Whole;
        out.negative = PyObject_RichCompareBool(whole.ptr(), py::int_(0).ptr(), Py_LT) == 1;
        const py::object magnitude = out.negative ? py::reinterpret_steal<py::object>(PyNumber_Negative(whole.ptr()))
                                                  : py::object(whole);
        const py::int_ most(std::numeric_limits<std::uint64_t>::max());
        if (PyObject_RichCompareBool(magnitude.ptr(), most.ptr(), Py_GT) == 1) {
            out.whole = std::numeric_limits<std::uint64_t>::max();
            out.shown = py::repr(whole).cast<std::string>();
        } else {
            out.whole = magnitude.cast<std::uint64_t>();
        }
    } else if (PyFloat_Check(value.ptr()) || py::isinstance(value, py::module_::import("numpy").attr("floating"))) {
        out.type = graphio::HostValue::Type::Real;
        out.real = value.cast<double>();
    } else if (PyUnicode_Check(value.ptr())) {
        out.type = graphio::HostValue::Type::Text;
        out.text = value.cast<std::string>();
    }
    return out;
}

// The settings of a dict of keywords, read and checked: ValueError, or
// TypeError for a wrong type or an unknown keyword.
graphio::NamedSettings readSettings(const py::dict& given) {
    std::vector<std::string> names;
    for (const auto& item : given) {
        names.push_back(py::str(item.first).cast<std::string>());
    }
    const unsigned cores = os::usableCores();
    graphio::NamedSettings read = graphio::readNamedSettings(
        names, [&](const std::string& name) { return hostValue(given[py::str(name)]); }, graphio::HostStyle::Python,
        cores);
    if (!read.problem.empty()) {
        if (read.wrongType) {
            throw py::type_error(read.problem);
        }
        throw py::value_error(read.problem);
    }
    return read;
}

// A graph as the module hands it over: an n x n matrix of weights, or
// nodes and an m x 2 array of edges (with a weight each, or None).
using Matrix = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Edges = py::array_t<std::uint32_t, py::array::c_style | py::array::forcecast>;

graphio::ArrayRead graphOf(std::uint32_t nodes, const std::optional<Matrix>& matrix, const std::optional<Edges>& edges,
                           const std::optional<Matrix>& weights, const graphio::AnalysisSettings& settings) {
    graphio::GraphInput input;
    input.nodes = nodes;
    if (matrix) {
        if (matrix->ndim() != 2 || matrix->shape(0) != matrix->shape(1)) {
            throw py::value_error("not a square matrix");
        }
        input.nodes = static_cast<std::uint32_t>(matrix->shape(0));
        const auto cells = matrix->unchecked<2>();
        input.cell = [cells](std::uint32_t i, std::uint32_t j) { return cells(i, j); };
    } else if (edges) {
        if (edges->ndim() != 2 || (edges->shape(1) != 2 && edges->shape(0) != 0)) {
            throw py::value_error("edges must be an m x 2 array");
        }
        if (weights && weights->size() != edges->shape(0)) {
            throw py::value_error("a weight for each edge");
        }
        const auto e = edges->unchecked<2>();
        for (py::ssize_t k = 0; k < edges->shape(0); ++k) {
            input.edges.push_back(engine::Edge{e(k, 0), e(k, 1)});
        }
        if (weights) {
            input.weights.assign(weights->data(), weights->data() + weights->size());
        }
    }
    graphio::ArrayRead read = graphio::graphOfInput(input, settings);
    if (!read.problem.empty()) {
        throw py::value_error(read.problem);
    }
    return read;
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
// network is refused. given: the settings by keyword.
py::dict compute(std::uint32_t nodes, const std::optional<Matrix>& matrix, const std::optional<Edges>& edges,
                 const std::optional<Matrix>& weights, const py::dict& given, bool keepReferences,
                 const std::function<void(std::size_t, std::size_t)>& progress) {
    const graphio::NamedSettings read = readSettings(given);
    graphio::AnalysisSettings analysis = read.settings;
    analysis.engine.keepReferences = keepReferences;
    graphio::ArrayRead graph = graphOf(nodes, matrix, edges, weights, analysis);
    const std::size_t ties = graph.cutoffTies;
    graphio::PreparedNetwork network = graphio::prepareGraph(std::move(graph.graph), analysis, analysis.rule.value, kWords);
    if (!network.ok) {
        throw py::value_error(network.refusal);
    }
    engine::Prepared& prepared = network.prepared;
    const engine::ReferenceSettings& settings = analysis.engine;
    const std::size_t total = std::size_t{settings.references} + settings.latticeReferences;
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
        try {
            std::rethrow_exception(work->failure);
        } catch (const std::bad_alloc&) {
            // As the program's status for it; study() records it as one.
            PyErr_SetString(PyExc_MemoryError, "not enough memory for its references");
            throw py::error_already_set();
        }
    }
    prepared.graph = std::move(work->graph);
    const engine::Ratios& ratios = work->ratios;
    if (progress) {
        progress(total, total);
    }
    py::dict d = asDict(prepared, ratios, settings, network.nodes, network.densityReached);
    d[engine::column(engine::ColumnId::DensityTies).name] = ties;
    if (settings.keepReferences) {
        d["kept_references"] = keptReferences(ratios.references, prepared.original);
    }
    return d;
}

// The edges of a graph under the settings' rule: (nodes, edges, weights,
// ties at a density's cutoff).
py::tuple graphEdges(std::uint32_t nodes, const std::optional<Matrix>& matrix, const std::optional<Edges>& edges,
                     const std::optional<Matrix>& weights, const py::dict& given) {
    graphio::AnalysisSettings analysis = readSettings(given).settings;
    analysis.engine.weighted = true;  // every edge with its ruled weight
    const graphio::ArrayRead read = graphOf(nodes, matrix, edges, weights, analysis);
    const engine::Graph& graph = read.graph;
    py::array_t<std::uint32_t> out({static_cast<py::ssize_t>(graph.edges.size()), py::ssize_t{2}});
    py::array_t<double> outWeights(static_cast<py::ssize_t>(graph.edges.size()));
    auto e = out.mutable_unchecked<2>();
    auto w = outWeights.mutable_unchecked<1>();
    for (std::size_t k = 0; k < graph.edges.size(); ++k) {
        e(static_cast<py::ssize_t>(k), 0) = graph.edges[k].first;
        e(static_cast<py::ssize_t>(k), 1) = graph.edges[k].second;
        w(static_cast<py::ssize_t>(k)) = graph.weights.empty() ? 1.0 : graph.weights[k];
    }
    return py::make_tuple(graph.nodes, out, outWeights, read.cutoffTies);
}

// The settings table as the module's keywords: (name, kind, default or
// None, choices, (low, high), column, help, papers) in the table's order.
py::list settingsTable() {
    py::list rows;
    const graphio::AnalysisSettings defaults;
    for (const graphio::AnalysisSetting& row : graphio::analysisSettings()) {
        const engine::SettingValue value = row.get(defaults);
        py::object fallback = py::none();
        const char* kind = "";
        switch (row.kind) {
        case engine::SettingKind::Whole:
            kind = "whole";
            fallback = py::int_(value.whole);
            break;
        case engine::SettingKind::Flag:
            kind = "flag";
            fallback = py::bool_(value.flag);
            break;
        case engine::SettingKind::Choice:
            kind = "choice";
            fallback = py::str(row.choices[value.choice]);
            break;
        case engine::SettingKind::Number:
            kind = "number";
            break;
        }
        if (*row.defaultWords != '\0') {
            fallback = py::none();
        }
        py::list choices;
        for (const char* choice : row.choices) {
            choices.append(choice);
        }
        rows.append(py::make_tuple(row.name, kind, fallback, choices, py::make_tuple(row.range.low, row.range.high),
                                   row.column, row.help, row.papers));
    }
    return rows;
}

// The settings' problem, raised; or the warnings of settings given that do
// nothing.
std::vector<std::string> checkSettings(const py::dict& given) {
    return readSettings(given).unheeded;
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

// The table's edge_rule text of the module's keywords (a sweep's settings
// at one of its values), value the number or the sweep as given.
std::string edgeRuleText(const py::dict& given, const std::variant<double, std::string>& value) {
    const std::string text =
        std::holds_alternative<double>(value) ? shortestNumber(std::get<double>(value)) : std::get<std::string>(value);
    return graphio::edgeRuleText(readSettings(given).settings.rule, text);
}

}  // namespace

PYBIND11_MODULE(_smallworld, m) {
    m.doc() = "The smallworld engine: one network's small-world ratios.";
    m.def("compute", &compute, py::arg("nodes"), py::arg("matrix"), py::arg("edges"), py::arg("weights"),
          py::arg("settings"), py::arg("keep_references"), py::arg("progress"));
    m.def("graph_edges", &graphEdges, py::arg("nodes"), py::arg("matrix"), py::arg("edges"), py::arg("weights"),
          py::arg("settings"));
    m.def("check_settings", &checkSettings, py::arg("settings"));
    m.def("density_edges", &graphio::edgesForDensity, py::arg("nodes"), py::arg("density"), py::arg("directed") = false);
    m.attr("SETTINGS") = settingsTable();
    py::list columns;  // the study table's, in the program's order
    for (std::size_t c = 0; c < engine::kStudyColumnCount; ++c) {
        columns.append(engine::kStudyColumns[c].name);
    }
    m.attr("COLUMNS") = columns;
    m.def("sweep_values", &sweepValues, py::arg("text"), py::arg("density"));
    m.def("decimal_density", &graphio::decimalDensity, py::arg("density"));
    m.def("area_under", &graphio::areaUnder, py::arg("values"), py::arg("measure"));
    m.def("edge_rule_text", &edgeRuleText, py::arg("settings"), py::arg("value"));
}
