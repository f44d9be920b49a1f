/*
 * Carries one run from the data directory to an exit status: scan, pair, evaluate, summarise,
 * write the result files. The later phases work on indices into the scan's name lists, so scan has
 * to stay alive until the end. A directory that cannot be opened or listed ends the run before
 * pairing and adds no table rows. Failures after that only change the status, and the rows are
 * still added when asked for.
 */
#include "sigma/driver.h"

#include <cerrno>

#include "common/diagnostics.h"
#include "common/dirreader.h"
#include "common/os.h"
#include "common/verdictfile.h"
#include "sigma/evaluation.h"
#include "sigma/pairing.h"
#include "sigma/rundata.h"
#include "sigma/scan.h"
#include "sigma/summary.h"

namespace smallworld {
namespace {

// The pairs that were evaluated, in pair order: all of them unless a pair
// was skipped.
std::vector<Pair> evaluatedPairs(const std::vector<Pair>& pairList, const EvaluationResult& evaluation) {
    if (evaluation.failures == 0) {
        return pairList;
    }
    // sigmaList has values for evaluated pairs alone, so dropping the others keeps the two lists
    // aligned: with pairs 0, 1 and 2 and pair 1 skipped, pairs 0 and 2 stand beside two sigmas.
    std::vector<Pair> evaluated;
    for (std::size_t o = 0; o < pairList.size(); ++o) {
        if (evaluation.outcomeList[o].status == PairStatus::Evaluated) {
            evaluated.push_back(pairList[o]);
        }
    }
    return evaluated;
}

}  // namespace

int runSmallWorld(const char* dataDir, const RunOptions& options, std::ostream& out,
                  std::ostream& err, std::vector<TableRow>* rows) {
    if (dataDir == nullptr) {
        out << "can't open (null)" << std::flush;
        diagnostics::noDataDirectory(err);
        return kExitNoDirectory;
    }
    dirreader::DirStream* directory = dirreader::opendir(dataDir);
    if (directory == nullptr) {
        // Saved first, because the output below may change errno.
        const int reason = errno;
        out << "can't open " << dataDir << std::flush;
        diagnostics::cantOpen(err, dataDir, os::directoryErrorText(reason));
        return kExitNoDirectory;
    }
    const ScanResult scan = scanDataDir(directory, out, err);
    if (scan.listError != 0) {
        // The names so far are not the directory's: nothing is evaluated.
        out << "can't open " << dataDir << std::flush;
        diagnostics::cantList(err, dataDir, os::directoryErrorText(scan.listError));
        return kExitNoDirectory;
    }

    const PairingResult pairing = pairFiles(scan.lambdaList, scan.gammaList);
    reportUnmatched(pairing, scan.lambdaList, scan.gammaList, out);

    const EvaluationResult evaluation = evaluatePairs(dataDir, scan.lambdaList, scan.gammaList,
                                                      pairing.pairList, out, err, options.keepGoing);
    // Stays empty when the evaluation stopped early, since no result file is written then.
    std::vector<bool> writtenList;
    int status = kExitComplete;
    if (!evaluation.complete) {
        status = kExitStopped;
    } else {
        const std::vector<Pair> evaluated = evaluatedPairs(pairing.pairList, evaluation);
        const StemList resultStems = printSummary(scan.lambdaList, evaluated, evaluation.sigmaList, out);
        if (!writeResultFiles(dataDir, resultStems, evaluation.sigmaList, err, &writtenList)) {
            status = kExitNotWritten;
        }
        if (evaluation.failures > 0) {
            diagnostics::pairsNotEvaluated(err, evaluation.failures, pairing.pairList.size(), dataDir);
            // The higher status wins: 3 for unwritten files is kept over 2 for skipped pairs,
            // while 0 becomes 2.
            status = std::max<int>(status, kExitStopped);
        }
    }
    if (rows != nullptr) {
        addTableRows(*rows, dataDir, scan, pairing, evaluation, writtenList,
                     [&](const std::string& network) { return readStatusFile(dataDir, network); });
    }
    return status;
}

}  // namespace smallworld
