#include "summary.h"

#include <cstdio>

#include "diagnostics.h"
#include "numformat.h"
#include "os.h"
#include "overlap.h"

namespace smallworld {

std::string_view resultStem(std::string_view lambdaName) {
    return lambdaName.substr(0, lambdaName.rfind('_'));
}

StemList printSummary(const NameList& lambdaList, const std::vector<Pair>& pairList,
                      const std::vector<double>& sigmaList, std::ostream& out) {
    out << '\n';
    out << "Conclude each result as the table view:" << std::endl;
    out << " File       small world property " << std::endl;
    StemList resultStems;
    resultStems.reserve(pairList.size());
    for (std::size_t o = 0; o < pairList.size(); ++o) {
        const auto& lambdaName = lambdaList[static_cast<std::size_t>(pairList[o].lambdaIndex)];
        resultStems.push_back(resultStem(lambdaName));
        out << ' ' << resultStems.back() << "          " << formatNumber(sigmaList[o]) << std::endl;
    }
    out << "Already save each result to the corresponding file with .txt format..." << std::endl;
    return resultStems;
}

bool writeResultFiles(const std::string& dataDir, const StemList& resultStems,
                      const std::vector<double>& sigmaList, std::ostream& err,
                      std::vector<bool>* writtenList) {
    os::Directory directory = os::openDirectory(dataDir);
    // The files are written side by side; what became of each is told in
    // pair order.
    bool allWritten = true;
    runInOrder<os::ReplaceOutcome>(
        resultStems.size(),
        [&](std::size_t t) {
            const std::string name = std::string(resultStems[t]) + "_smallWorld.txt";
            return os::replaceFile(directory, name, formatNumber(sigmaList[t]) + '\n');
        },
        [&](std::size_t t, const os::ReplaceOutcome& outcome) {
            if (!outcome.written) {
                diagnostics::cantWrite(err, os::joinPath(dataDir, std::string(resultStems[t]) + "_smallWorld.txt"),
                                       outcome.reason);
                allWritten = false;
            }
            if (!outcome.strayTemporary.empty()) {
                diagnostics::cantRemove(err, os::joinPath(dataDir, outcome.strayTemporary), outcome.strayReason);
            }
            if (writtenList != nullptr) {
                writtenList->push_back(outcome.written);
            }
            return true;
        });
    os::closeDirectory(directory);
    return allWritten;
}

}  // namespace smallworld
