#include "sigma/summary.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <utility>

#include "common/diagnostics.h"
#include "common/numformat.h"
#include "common/os.h"
#include "common/overlap.h"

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

namespace {

char foldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool lessFolded(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldCase(x) < foldCase(y); });
}

bool equalFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldCase(x) == foldCase(y); });
}

// For each result, the earliest result whose stem equals its own but for
// letter case (itself where there is none). The indices are ordered by the
// folded stem, so that equal ones stand side by side: no folded copy of any
// name is made, which at 100,000 networks kept a hash map of them (about
// 10 MiB) for the rare run where two names meet.
std::vector<std::uint32_t> firstOfCase(const StemList& resultStems) {
    std::vector<std::uint32_t> order(resultStems.size());
    for (std::size_t t = 0; t < order.size(); ++t) {
        order[t] = static_cast<std::uint32_t>(t);
    }
    // Stable: among equal folded stems the earliest result comes first.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return lessFolded(resultStems[a], resultStems[b]);
    });
    std::vector<std::uint32_t> first(resultStems.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const bool meets = k > 0 && equalFolded(resultStems[order[k]], resultStems[order[k - 1]]);
        first[order[k]] = meets ? first[order[k - 1]] : order[k];
    }
    return first;
}

}  // namespace

bool writeResultFiles(const std::string& dataDir, const StemList& resultStems,
                      const std::vector<double>& sigmaList, std::ostream& err,
                      std::vector<bool>* writtenList) {
    const auto nameOf = [&](std::size_t t) { return std::string(resultStems[t]) + "_smallWorld.txt"; };
    // Names that differ only in letter case: where the file system ignores
    // case they are one file, and a later network must not replace an
    // earlier one's result. Those are written last, one at a time, after a
    // look at whether the file system makes them one.
    const std::vector<std::uint32_t> first = firstOfCase(resultStems);
    std::vector<std::uint32_t> firsts;
    std::vector<std::uint32_t> laters;
    firsts.reserve(resultStems.size());
    for (std::size_t t = 0; t < resultStems.size(); ++t) {
        if (first[t] == t) {
            firsts.push_back(static_cast<std::uint32_t>(t));
        } else {
            laters.push_back(static_cast<std::uint32_t>(t));
        }
    }

    // Only the outcomes that have something to say are kept: a written file
    // without a stray temporary needs no more than its bit.
    std::vector<bool> written(resultStems.size(), false);
    std::vector<std::pair<std::size_t, os::ReplaceOutcome>> toTell;
    const auto keep = [&](std::size_t t, os::ReplaceOutcome outcome) {
        written[t] = outcome.written;
        if (!outcome.written || !outcome.strayTemporary.empty()) {
            toTell.emplace_back(t, std::move(outcome));
        }
    };
    os::Directory directory = os::openDirectory(dataDir);
    // The files are written side by side.
    runInOrder<os::ReplaceOutcome>(
        firsts.size(),
        [&](std::size_t k) {
            return os::replaceFile(directory, nameOf(firsts[k]), formatNumber(sigmaList[firsts[k]]) + '\n');
        },
        [&](std::size_t k, os::ReplaceOutcome& outcome) {
            keep(firsts[k], std::move(outcome));
            return true;
        });
    for (const std::uint32_t t : laters) {
        if (os::sameFile(directory, nameOf(first[t]), nameOf(t))) {
            keep(t, os::ReplaceOutcome{false, kSameNameButForCase, {}, {}});
        } else {
            keep(t, os::replaceFile(directory, nameOf(t), formatNumber(sigmaList[t]) + '\n'));
        }
    }
    os::closeDirectory(directory);

    // What became of each is told in pair order.
    std::stable_sort(toTell.begin(), toTell.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [t, outcome] : toTell) {
        if (!outcome.written) {
            diagnostics::cantWrite(err, os::joinPath(dataDir, nameOf(t)), outcome.reason);
        }
        if (!outcome.strayTemporary.empty()) {
            diagnostics::cantRemove(err, os::joinPath(dataDir, outcome.strayTemporary), outcome.strayReason);
        }
    }
    if (writtenList != nullptr) {
        writtenList->insert(writtenList->end(), written.begin(), written.end());
    }
    return std::all_of(written.begin(), written.end(), [](bool w) { return w; });
}

}  // namespace smallworld
