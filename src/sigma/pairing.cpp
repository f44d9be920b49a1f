/*
 * Joins lambda and gamma names on the text before their markers and prints the files left over.
 * pairFiles first builds a queue of gamma indices for each key, then walks the lambda list once,
 * taking from the front of the matching queue. Its results are indices, so reportUnmatched has to
 * be given the same two lists.
 */
#include "sigma/pairing.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace smallworld {
namespace {

std::string_view keyBefore(std::string_view name, std::string_view marker) {
    // Without the marker, find gives npos and substr keeps the whole name. The view points into
    // the caller's characters and must not outlive them.
    return name.substr(0, name.find(marker));
}

// A count line, a heading and one numbered line per file; nothing at all
// when no file is left over.
void writeUnmatchedReport(std::ostream& out, const std::vector<std::int32_t>& unmatched,
                          const NameList& names, const char* message, const char* nameLabel) {
    if (unmatched.empty()) {
        return;
    }
    out << unmatched.size() << message << std::endl;
    out << " These files are as follows:" << std::endl;
    // Counts report lines from 1; it is not the file's index in its list.
    std::size_t number = 1;
    for (const std::int32_t index : unmatched) {
        out << "No." << number++ << nameLabel << names[static_cast<std::size_t>(index)] << "  "
            << std::endl;
    }
}

}  // namespace

std::string_view lambdaPairingKey(std::string_view lambdaName) {
    return keyBefore(lambdaName, "_lambda");
}

std::string_view gammaPairingKey(std::string_view gammaName) {
    return keyBefore(gammaName, "_gamma");
}

PairingResult pairFiles(const NameList& lambdaList, const NameList& gammaList) {
    // The gamma files of each key queue up in increasing index, chained
    // through laterGamma; a lambda file takes the front of its key's queue,
    // which is the first gamma file in list order with that key and no
    // partner yet.
    struct Queue {
        std::int32_t front;
        std::int32_t back;
    };
    // Ends a chain in laterGamma, and as a front marks a queue whose gamma files are all taken.
    constexpr std::int32_t kNone = -1;
    // The keys are views into gammaList's strings, which stay unchanged during the call.
    std::unordered_map<std::string_view, Queue> gammasByKey;
    gammasByKey.reserve(gammaList.size());
    std::vector<std::int32_t> laterGamma(gammaList.size(), kNone);
    for (std::size_t j = 0; j < gammaList.size(); ++j) {
        const auto gammaIndex = static_cast<std::int32_t>(j);
        const auto [queue, isNew] =
            gammasByKey.try_emplace(gammaPairingKey(gammaList[j]), Queue{gammaIndex, gammaIndex});
        // try_emplace leaves an existing queue as it is, so a repeated key is linked behind the
        // old back. With a_gamma.txt at 0 and a_gamma_gamma.txt at 2, both of key "a",
        // laterGamma[0] becomes 2 and the queue runs from 0 to 2.
        if (!isNew) {
            laterGamma[static_cast<std::size_t>(queue->second.back)] = gammaIndex;
            queue->second.back = gammaIndex;
        }
    }

    PairingResult result;
    std::vector<bool> gammaUsed(gammaList.size(), false);
    for (std::size_t i = 0; i < lambdaList.size(); ++i) {
        const auto lambdaIndex = static_cast<std::int32_t>(i);
        const auto queue = gammasByKey.find(lambdaPairingKey(lambdaList[i]));
        if (queue == gammasByKey.end() || queue->second.front == kNone) {
            result.unmatchedLambda.push_back(lambdaIndex);
            continue;
        }
        const std::int32_t gammaIndex = queue->second.front;
        // In that example the first lambda file of key "a" takes 0 and moves front to 2, the
        // second takes 2 and moves front to kNone, and a third is left unmatched.
        queue->second.front = laterGamma[static_cast<std::size_t>(gammaIndex)];
        gammaUsed[static_cast<std::size_t>(gammaIndex)] = true;
        result.pairList.push_back(Pair{lambdaIndex, gammaIndex});
    }
    // Going through the flags by index gives the leftovers in increasing order, which walking the
    // hash map would not.
    for (std::size_t j = 0; j < gammaList.size(); ++j) {
        if (!gammaUsed[j]) {
            result.unmatchedGamma.push_back(static_cast<std::int32_t>(j));
        }
    }
    return result;
}

void reportUnmatched(const PairingResult& pairing, const NameList& lambdaList,
                     const NameList& gammaList, std::ostream& out) {
    writeUnmatchedReport(out, pairing.unmatchedLambda, lambdaList,
                         " files within lambda value can't be used to calculate the small world "
                         "property because of default corresponding clustering coefficient "
                         "ratio(gamma value) files",
                         "  name: ");
    writeUnmatchedReport(out, pairing.unmatchedGamma, gammaList,
                         " files within gamma value can't be used to calculate the small world "
                         "property because of default corresponding  characteristic length "
                         "path(lambda value) files",
                         "  name:  ");
}

}  // namespace smallworld
