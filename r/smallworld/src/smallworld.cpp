// The engine for R: one network's ratios from a weight matrix or an edge
// list (nodes from 1, as R counts), the settings a caller gave read by the
// reader every interpreter shares. The references are made on a thread of
// their own while R's thread listens for Ctrl-C and draws the progress bar.
#include <Rcpp.h>

#include <cstdint>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "common/numformat.h"
#include "common/os.h"
#include "engine/columns.h"
#include "engine/listening.h"
#include "graphio/analysis.h"
#include "graphio/named_settings.h"
#include "graphio/sweep.h"

using namespace smallworld;

namespace {

// The settings a refusal points to, in R's words.
const graphio::RefusalWords kWords = {{"largest_component = TRUE", "density", "threshold",
                                       "a weight matrix needs density or threshold", "absolute = TRUE",
                                       "length = \"neglog\""},
                                      [](double weight) { return shortestNumber(weight); }};

// An argument's value as the reader of named settings takes it.
graphio::HostValue hostValue(SEXP value) {
    graphio::HostValue out;
    out.typeName = Rf_length(value) == 1 ? Rf_type2char(TYPEOF(value))
                                         : std::string(Rf_type2char(TYPEOF(value))) + " of length " +
                                               std::to_string(Rf_length(value));
    if (Rf_length(value) != 1) {
        return out;
    }
    if (TYPEOF(value) == LGLSXP && LOGICAL(value)[0] != NA_LOGICAL) {
        out.type = graphio::HostValue::Type::Flag;
        out.flag = LOGICAL(value)[0] != 0;
    } else if (TYPEOF(value) == LGLSXP) {
        out.typeName = "NA";
    } else if (TYPEOF(value) == REALSXP || TYPEOF(value) == INTSXP) {
        out.type = graphio::HostValue::Type::Real;
        out.real = Rf_asReal(value);
    } else if (TYPEOF(value) == STRSXP && STRING_ELT(value, 0) != NA_STRING) {
        out.type = graphio::HostValue::Type::Text;
        out.text = CHAR(STRING_ELT(value, 0));
    }
    return out;
}

graphio::NamedSettings readSettings(const Rcpp::List& given) {
    const std::vector<std::string> names =
        given.size() == 0 ? std::vector<std::string>() : Rcpp::as<std::vector<std::string>>(given.names());
    const unsigned cores = os::usableCores();
    graphio::NamedSettings read = graphio::readNamedSettings(
        names, [&](const std::string& name) { return hostValue(given[name]); }, graphio::HostStyle::R, cores);
    if (!read.problem.empty()) {
        Rcpp::stop(read.problem);
    }
    return read;
}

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

// The settings' problem as an error, or the warnings of those that do
// nothing here.
// [[Rcpp::export(.sw_check_settings)]]
std::vector<std::string> swCheckSettings(Rcpp::List settings) {
    return readSettings(settings).unheeded;
}

// The settings table: each setting's name, kind and default (NA where a
// default is no value), in the table's order.
// [[Rcpp::export(.sw_settings)]]
Rcpp::DataFrame swSettings() {
    std::vector<std::string> names;
    std::vector<std::string> kinds;
    std::vector<std::string> defaults;
    const graphio::AnalysisSettings made;
    for (const graphio::AnalysisSetting& row : graphio::analysisSettings()) {
        names.emplace_back(row.name);
        const char* kind = row.kind == engine::SettingKind::Whole  ? "whole"
                           : row.kind == engine::SettingKind::Flag ? "flag"
                           : row.kind == engine::SettingKind::Choice ? "choice"
                                                                     : "number";
        kinds.emplace_back(kind);
        defaults.push_back(*row.defaultWords != '\0' ? "" : graphio::valueText(row, made));
    }
    return Rcpp::DataFrame::create(Rcpp::Named("name") = names, Rcpp::Named("kind") = kinds,
                                   Rcpp::Named("default") = defaults, Rcpp::Named("stringsAsFactors") = false);
}

// [[Rcpp::export(.sw_ratios)]]
Rcpp::List swRatios(Rcpp::NumericMatrix x, bool edges, double nodes, Rcpp::List settings, bool progress) {
    const graphio::NamedSettings read = readSettings(settings);
    for (const std::string& unheeded : read.unheeded) {
        Rcpp::warning(unheeded);
    }
    const graphio::AnalysisSettings& analysis = read.settings;
    if (edges && analysis.rule.columnsAsSources) {
        Rcpp::stop("transpose = TRUE is for matrices: a graph's or an edge list's arcs are read as given, source to target");
    }
    graphio::GraphInput input;
    input.firstIndex = 1;
    if (edges) {
        input.nodes = static_cast<std::uint32_t>(nodes);
        const std::string problem = graphio::readCountedEdges(
            static_cast<std::size_t>(x.nrow()), static_cast<std::size_t>(x.ncol()),
            [&](std::size_t i, std::size_t j) { return x(static_cast<int>(i), static_cast<int>(j)); }, 1, input);
        if (!problem.empty()) {
            Rcpp::stop(problem);
        }
    } else {
        input.nodes = static_cast<std::uint32_t>(x.nrow());
        input.cell = [&](std::uint32_t i, std::uint32_t j) { return x(static_cast<int>(i), static_cast<int>(j)); };
    }
    graphio::ArrayRead graph = graphio::graphOfInput(input, analysis);
    if (!graph.problem.empty()) {
        Rcpp::stop(graph.problem);
    }
    const std::size_t ties = graph.cutoffTies;
    graphio::PreparedNetwork network =
        graphio::prepareGraph(std::move(graph.graph), analysis, analysis.rule.value, kWords);
    if (!network.ok) {
        Rcpp::stop(network.refusal);
    }

    // Ctrl-C heard every 50 ms (R_CheckUserInterrupt through R_ToplevelExec,
    // which returns instead of jumping); the bar drawn as references end.
    int drawn = -1;
    engine::Listened listened;
    try {
        listened = engine::computeRatiosListening(
            network.prepared.graph, analysis.engine, [&](std::size_t done, std::size_t total) {
                if (progress) {
                    drawBar(done, total, drawn);
                }
                return !R_ToplevelExec(checkInterrupt, nullptr);
            });
    } catch (const std::bad_alloc&) {
        Rcpp::stop("not enough memory for its references");  // as the program's status
    }
    if (progress) {
        REprintf("\n");
    }
    if (listened.stopped) {
        throw Rcpp::internal::InterruptedException();  // R hears the interrupt once the work has stopped
    }

    Rcpp::List result;
    for (const engine::ResultCell& cell : engine::resultRow(network.prepared.graph, network.nodes, listened.ratios,
                                                            analysis.engine, network.densityReached)) {
        if (cell.isText && cell.column->whole) {
            result.push_back(std::stod(cell.text), cell.column->name);  // R's numbers are doubles: a seed beyond 2^53 rounds
        } else if (cell.isText) {
            result.push_back(cell.text, cell.column->name);
        } else {
            result.push_back(cell.number, cell.column->name);
        }
    }
    result.push_back(static_cast<double>(ties), engine::column(engine::ColumnId::DensityTies).name);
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
