#include "sigma/table_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/table_text.h"
#include "sigma/summary.h"

namespace smallworld {
namespace {

const char* failureText(PairStatus status) {
    switch (status) {
    case PairStatus::LambdaCantOpen:
        return "lambda file can't be opened";
    case PairStatus::GammaCantOpen:
        return "gamma file can't be opened";
    case PairStatus::LambdaNoNumber:
        return "no number in lambda file";
    case PairStatus::GammaNoNumber:
        return "no number in gamma file";
    case PairStatus::NotEvaluated:
        return "not evaluated";
    case PairStatus::Evaluated:
        break;
    }
    return "ok";
}

}  // namespace

void addTableRows(std::vector<TableRow>& rows, const std::string& dataDir, const ScanResult& scan,
                  const PairingResult& pairing, const EvaluationResult& evaluation,
                  const std::vector<bool>& writtenList,
                  const std::function<std::optional<std::string>(const std::string& network)>& firstStage) {
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    const std::size_t first = rows.size();
    std::size_t evaluated = 0;
    for (std::size_t o = 0; o < pairing.pairList.size(); ++o) {
        const std::string& lambdaName = scan.lambdaList[static_cast<std::size_t>(pairing.pairList[o].lambdaIndex)];
        TableRow row{dataDir, std::string(resultStem(lambdaName)), false, false, false,
                     unknown, unknown, unknown, "not evaluated"};
        if (o < evaluation.outcomeList.size()) {
            const PairOutcome& outcome = evaluation.outcomeList[o];
            row.hasLambda = outcome.hasLambda;
            row.hasGamma = outcome.hasGamma;
            row.lambda = outcome.lambda;
            row.gamma = outcome.gamma;
            row.status = failureText(outcome.status);
            if (outcome.status == PairStatus::Evaluated) {
                row.hasSigma = true;
                row.sigma = evaluation.sigmaList[evaluated];
                const bool written = evaluated < writtenList.size() && writtenList[evaluated];
                // A disconnected network's inf, or a NaN, is no result to average.
                const bool finite = std::isfinite(row.lambda) && std::isfinite(row.gamma) && std::isfinite(row.sigma);
                row.status = !written ? "not written" : finite ? "ok" : "not finite";
                if (row.status == "ok" && firstStage) {
                    const std::optional<std::string> verdict = firstStage(row.network);
                    if (verdict && !verdict->empty() && *verdict != "ok") {
                        row.status = *verdict;
                    }
                }
                ++evaluated;
            }
        }
        rows.push_back(row);
    }
    for (const std::int32_t index : pairing.unmatchedLambda) {
        const std::string& name = scan.lambdaList[static_cast<std::size_t>(index)];
        rows.push_back(TableRow{dataDir, std::string(resultStem(name)), false, false, false, unknown,
                                unknown, unknown, "no gamma file"});
    }
    for (const std::int32_t index : pairing.unmatchedGamma) {
        const std::string& name = scan.gammaList[static_cast<std::size_t>(index)];
        rows.push_back(TableRow{dataDir, std::string(resultStem(name)), false, false, false, unknown,
                                unknown, unknown, "no lambda file"});
    }
    std::stable_sort(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(),
                     [](const TableRow& a, const TableRow& b) { return a.network < b.network; });
}

std::string formatTable(const std::vector<TableRow>& rows) {
    std::string table = "directory\tnetwork\tlambda\tgamma\tsigma\tstatus\n";
    for (const TableRow& row : rows) {
        appendTableField(table, row.directory);
        table += '\t';
        appendTableField(table, row.network);
        table += '\t';
        appendTableNumber(table, row.hasLambda, row.lambda);
        table += '\t';
        appendTableNumber(table, row.hasGamma, row.gamma);
        table += '\t';
        appendTableNumber(table, row.hasSigma, row.sigma);
        table += '\t';
        appendTableField(table, row.status);
        table += '\n';
    }
    return table;
}

}  // namespace smallworld
