#include "summary.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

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
    const auto nameOf = [&](std::size_t t) { return std::string(resultStems[t]) + "_smallWorld.txt"; };
    // Names that differ only in letter case: where the file system ignores
    // case they are one file, and a later network must not replace an
    // earlier one's result. Those are written last, one at a time, after a
    // look at whether the file system makes them one.
    std::vector<std::size_t> firstOfCase(resultStems.size());
    std::vector<std::size_t> firsts;
    std::vector<std::size_t> laters;
    std::unordered_map<std::string, std::size_t> seen;
    for (std::size_t t = 0; t < resultStems.size(); ++t) {
        std::string folded(resultStems[t]);
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        firstOfCase[t] = seen.emplace(folded, t).first->second;
        if (firstOfCase[t] == t) {
            firsts.push_back(t);
        } else {
            laters.push_back(t);
        }
    }

    os::Directory directory = os::openDirectory(dataDir);
    std::vector<os::ReplaceOutcome> outcomes(resultStems.size());
    // The files are written side by side.
    runInOrder<os::ReplaceOutcome>(
        firsts.size(),
        [&](std::size_t k) {
            return os::replaceFile(directory, nameOf(firsts[k]), formatNumber(sigmaList[firsts[k]]) + '\n');
        },
        [&](std::size_t k, const os::ReplaceOutcome& outcome) {
            outcomes[firsts[k]] = outcome;
            return true;
        });
    for (const std::size_t t : laters) {
        if (os::sameFile(directory, nameOf(firstOfCase[t]), nameOf(t))) {
            outcomes[t] = os::ReplaceOutcome{false, kSameNameButForCase, {}, {}};
        } else {
            outcomes[t] = os::replaceFile(directory, nameOf(t), formatNumber(sigmaList[t]) + '\n');
        }
    }
    os::closeDirectory(directory);

    // What became of each is told in pair order.
    bool allWritten = true;
    for (std::size_t t = 0; t < outcomes.size(); ++t) {
        const os::ReplaceOutcome& outcome = outcomes[t];
        if (!outcome.written) {
            diagnostics::cantWrite(err, os::joinPath(dataDir, nameOf(t)), outcome.reason);
            allWritten = false;
        }
        if (!outcome.strayTemporary.empty()) {
            diagnostics::cantRemove(err, os::joinPath(dataDir, outcome.strayTemporary), outcome.strayReason);
        }
        if (writtenList != nullptr) {
            writtenList->push_back(outcome.written);
        }
    }
    return allWritten;
}

}  // namespace smallworld
