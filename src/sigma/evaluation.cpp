#include "sigma/evaluation.h"

#include <limits>
#include <optional>

#include "common/diagnostics.h"
#include "common/numformat.h"
#include "common/os.h"
#include "common/overlap.h"
#include "sigma/readnumber.h"

namespace smallworld {
namespace {

// The values of one pair, read ahead of their printing; the gamma file is
// not read when the lambda file failed.
struct PairRead {
    ReadOutcome lambda;
    ReadOutcome gamma;
};

// The file's number, or nothing after a line that names the file and a
// diagnostic that says why; cantOpen tells which of the two it was.
std::optional<double> reportValue(const ReadOutcome& outcome, const std::string& path, std::ostream& out,
                                  std::ostream& err, bool& cantOpen) {
    cantOpen = outcome.status == ReadStatus::CannotOpen;
    switch (outcome.status) {
    case ReadStatus::Read:
        return outcome.value;
    case ReadStatus::CannotOpen:
        out << "Can't open\t" << path << std::endl;
        diagnostics::cantOpen(err, path, outcome.reason);
        break;
    case ReadStatus::NoNumber:
        out << "Can't read a number from\t" << path << std::endl;
        diagnostics::cantReadNumber(err, path, outcome.reason);
        break;
    }
    return std::nullopt;
}

// Reports one pair's values into outcome; the path of the file that failed,
// or empty.
std::string reportPair(const PairRead& read, const std::string& lambdaPath, const std::string& gammaPath,
                       PairOutcome& outcome, std::ostream& out, std::ostream& err) {
    bool cantOpen = false;
    const std::optional<double> lambda = reportValue(read.lambda, lambdaPath, out, err, cantOpen);
    if (!lambda) {
        outcome.status = cantOpen ? PairStatus::LambdaCantOpen : PairStatus::LambdaNoNumber;
        return lambdaPath;
    }
    outcome.hasLambda = true;
    outcome.lambda = *lambda;
    const std::optional<double> gamma = reportValue(read.gamma, gammaPath, out, err, cantOpen);
    if (!gamma) {
        outcome.status = cantOpen ? PairStatus::GammaCantOpen : PairStatus::GammaNoNumber;
        return gammaPath;
    }
    outcome.hasGamma = true;
    outcome.gamma = *gamma;
    outcome.status = PairStatus::Evaluated;
    return std::string();
}

}  // namespace

EvaluationResult evaluatePairs(const std::string& dataDir, const NameList& lambdaList,
                               const NameList& gammaList, const std::vector<Pair>& pairList,
                               std::ostream& out, std::ostream& err, bool keepGoing) {
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    EvaluationResult result{{},
                            std::vector<PairOutcome>(pairList.size(), PairOutcome{PairStatus::NotEvaluated,
                                                                                  false, false, unknown,
                                                                                  unknown}),
                            false, 0};
    result.sigmaList.reserve(pairList.size());
    os::Directory directory = os::openDirectory(dataDir);

    // The files of the pairs ahead are read while a pair is printed; the
    // first pair that fails still decides the stop, and what follows it is
    // neither printed nor kept.
    bool stopped = false;
    runInOrder<PairRead>(
        pairList.size(),
        [&](std::size_t o) {
            PairRead read;
            read.lambda = readNumberFile(directory, lambdaList[static_cast<std::size_t>(pairList[o].lambdaIndex)]);
            if (read.lambda.status == ReadStatus::Read) {
                read.gamma = readNumberFile(directory, gammaList[static_cast<std::size_t>(pairList[o].gammaIndex)]);
            }
            return read;
        },
        [&](std::size_t o, const PairRead& read) {
            const std::string lambdaPath =
                os::joinPath(dataDir, lambdaList[static_cast<std::size_t>(pairList[o].lambdaIndex)]);
            const std::string gammaPath =
                os::joinPath(dataDir, gammaList[static_cast<std::size_t>(pairList[o].gammaIndex)]);
            out << "\ncalculating small world property for " << lambdaPath << " and " << gammaPath
                << " ..." << std::endl;
            PairOutcome& outcome = result.outcomeList[o];
            const std::string failedPath = reportPair(read, lambdaPath, gammaPath, outcome, out, err);
            if (!failedPath.empty()) {
                ++result.failures;
                if (keepGoing) {
                    return true;
                }
                diagnostics::stoppedAt(err, failedPath);
                stopped = true;
                return false;
            }
            const double sigma = outcome.gamma / outcome.lambda;
            result.sigmaList.push_back(sigma);
            out << "Small world property equals " << formatNumber(sigma) << std::endl;
            return true;
        });
    os::closeDirectory(directory);
    result.complete = !stopped;
    return result;
}

}  // namespace smallworld
