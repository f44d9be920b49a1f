#include "ratios/studytable.h"

#include <cmath>
#include <limits>

#include "common/numformat.h"
#include "common/table_text.h"
#include "engine/columns.h"
#include "graphio/sweep.h"

#ifndef SMALLWORLD_VERSION
#define SMALLWORLD_VERSION "unknown"
#endif

namespace smallworld::ratios {

std::string formatStudyTable(const std::vector<GraphJob>& jobs, const std::vector<Outcome>& outcomes,
                             const StudySettings& study) {
    std::string table = engine::studyTableHeader();
    // The settings that decide the numbers, for merges to check.
    const graphio::EdgeRule& rule = study.read.rule;
    const std::string ruleValue = study.sweep.values.empty() ? shortestNumber(rule.value) : study.sweep.asGiven;
    const std::string edgeRule = graphio::edgeRuleText(rule, ruleValue);
    const bool sharded = study.shard.count > 1;
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const Outcome& o = outcomes[k];
        const bool known = o.analysed;
        for (std::size_t c = 0; c < engine::kStudyColumnCount; ++c) {
            const engine::Column& column = engine::kStudyColumns[c];
            if (c > 0) {
                table += '\t';
            }
            switch (column.kind) {
            case engine::ColumnKind::Identity:
                if (column.id == engine::ColumnId::Directory) {
                    appendTableField(table, jobs[k].directory);
                } else if (column.id == engine::ColumnId::Network) {
                    appendTableField(table, jobs[k].network);
                } else if (column.id == engine::ColumnId::Shard) {
                    table += sharded ? std::to_string(study.shard.index) + "/" + std::to_string(study.shard.count) : "";
                } else if (column.id == engine::ColumnId::ShardRows) {
                    table += sharded ? std::to_string(jobs.size()) : "";
                } else {
                    table += jobs[k].valueName;
                }
                break;
            case engine::ColumnKind::Graph:
                if (column.id == engine::ColumnId::Density) {
                    appendTableNumber(table, known, engine::graphDensity(o.nodes, o.edges, study.engine.directed));
                } else if (column.id == engine::ColumnId::DroppedNodes) {
                    table += known ? std::to_string(o.droppedNodes) : std::string();
                } else if (column.id == engine::ColumnId::Components) {
                    table += known ? std::to_string(o.ratios.components) : std::string();
                } else if (known) {
                    table += std::to_string(column.id == engine::ColumnId::Nodes ? std::uint64_t{o.nodes}
                                                                                 : std::uint64_t{o.edges});
                }
                break;
            case engine::ColumnKind::Measure:
                appendTableNumber(table, known && engine::measureApplies(column, study.engine, o.ratios),
                                  engine::measureValue(o.ratios, column.id));
                break;
            case engine::ColumnKind::Setting:
                table += engine::settingText(study.engine, column.id);
                break;
            case engine::ColumnKind::Reading:
                if (column.id == engine::ColumnId::EdgeRule) {
                    table += edgeRule;
                } else if (column.id == engine::ColumnId::Format) {
                    table += study.read.format == graphio::GraphFormat::Matrix ? "matrix" : "edges";
                } else if (column.id == engine::ColumnId::Version) {
                    table += SMALLWORLD_VERSION;
                } else if (column.id == engine::ColumnId::Variable) {
                    appendTableField(table, study.read.variable);
                } else if (column.id == engine::ColumnId::Labels) {
                    table += engine::nameOf(graphio::kLabelsNames, study.read.labels);
                } else if (column.id == engine::ColumnId::Delimiter) {
                    table += engine::nameOf(graphio::kDelimiterNames, study.read.delimiter);
                } else if (column.id == engine::ColumnId::Transpose) {
                    table += rule.columnsAsSources ? "yes" : "no";
                } else if (known && rule.kind == graphio::EdgeRule::Kind::Density) {
                    table += std::to_string(o.cutoffTies);
                }
                break;
            case engine::ColumnKind::Verdict:
                appendTableField(table, column.id == engine::ColumnId::Status
                                            ? o.status
                                            : known ? engine::verdictText(o.verdicts, column.id) : std::string());
                break;
            }
        }
        table += '\n';
    }
    return table;
}

// A row per network of a sweep: the area under each measure's curve over the
// sweep's values, and the first value that was not ok.
std::string formatAucTable(const std::vector<GraphJob>& jobs, const std::vector<Outcome>& outcomes,
                           const StudySettings& study) {
    std::string table =
        "directory\tnetwork\tvalues\tpoints\tauc_sigma\tauc_gamma\tauc_lambda\tauc_omega\tauc_clustering\t"
        "auc_path_length\tauc_swp\tstatus\treduced_points\tauc_efficiency_global\tauc_efficiency_local\t"
        "auc_efficiency_global_ratio\tauc_efficiency_local_ratio\n";
    const bool lattices = study.engine.latticeReferences > 0;
    for (std::size_t first = 0; first < jobs.size();) {
        std::size_t end = first;
        while (end < jobs.size() && jobs[end].directory == jobs[first].directory &&
               jobs[end].network == jobs[first].network) {
            ++end;
        }
        std::vector<double> values;
        std::vector<std::vector<double>> measures(7);
        std::vector<std::vector<double>> efficiencies(4);  // after reduced_points, added later
        std::string status = "ok";
        std::size_t reduced = 0;  // points whose network lost nodes outside its largest component
        for (std::size_t k = first; k < end; ++k) {
            const Outcome& o = outcomes[k];
            const double unknown = std::numeric_limits<double>::quiet_NaN();
            const engine::Ratios& r = o.ratios;
            values.push_back(jobs[k].value);
            const double point[7] = {r.sigma,        r.gamma,      r.lambda, lattices ? r.omega : unknown,
                                     r.clustering, r.pathLength, r.swp};
            for (int m = 0; m < 7; ++m) {
                measures[static_cast<std::size_t>(m)].push_back(o.analysed ? point[m] : unknown);
            }
            const double efficiency[4] = {r.efficiencyGlobal, r.efficiencyLocal, r.efficiencyGlobalRatio,
                                          r.efficiencyLocalRatio};
            for (std::size_t m = 0; m < 4; ++m) {
                efficiencies[m].push_back(o.analysed && study.engine.efficiency ? efficiency[m] : unknown);
            }
            reduced += o.analysed && o.droppedNodes > 0 ? 1 : 0;
            if (status == "ok" && o.status != "ok") {
                status = o.status + " at " + jobs[k].valueName;
            }
        }
        appendTableField(table, jobs[first].directory);
        table += '\t';
        appendTableField(table, jobs[first].network);
        table += '\t' + study.sweep.asGiven + '\t' + std::to_string(end - first);
        for (const std::vector<double>& measure : measures) {
            const double area = graphio::areaUnder(values, measure);
            table += '\t';
            appendTableNumber(table, std::isfinite(area), area);
        }
        table += '\t';
        appendTableField(table, status);
        table += '\t' + std::to_string(reduced);
        for (const std::vector<double>& measure : efficiencies) {
            const double area = graphio::areaUnder(values, measure);
            table += '\t';
            appendTableNumber(table, std::isfinite(area), area);
        }
        table += '\n';
        first = end;
    }
    return table;
}

}  // namespace smallworld::ratios
