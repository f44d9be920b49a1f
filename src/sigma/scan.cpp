/*
 * Sorts a directory's entries into lambda and gamma names by suffix and prints how many of each
 * there are. scanDataDir closes the stream it is given, even after a failed listing, so the caller
 * must not use it again. Names keep the listing's order, which later decides the order of the
 * pairs. An empty list only brings a warning.
 */
#include "sigma/scan.h"

#include <cerrno>

namespace smallworld {
namespace {

constexpr std::string_view kLambdaSuffix = "_lambda.txt";
constexpr std::string_view kGammaSuffix = "_gamma.txt";

bool hasNetworkAndSuffix(std::string_view name, std::string_view suffix) {
    // The strict comparison asks for at least one character before the suffix, so "_lambda.txt"
    // alone is refused, and it keeps the subtraction below from wrapping on short names.
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool isLambdaFile(std::string_view name) {
    return hasNetworkAndSuffix(name, kLambdaSuffix);
}

bool isGammaFile(std::string_view name) {
    return hasNetworkAndSuffix(name, kGammaSuffix);
}

ScanResult scanDataDir(dirreader::DirStream* directory, std::ostream& out, std::ostream& err) {
    ScanResult result{{}, {}, 0};
    for (;;) {
        errno = 0;  // readdir leaves it alone at the end and sets it on a failure
        const dirreader::DirEntry* entry = dirreader::readdir(directory);
        if (entry == nullptr) {
            // Kept before closedir, which may change errno; 0 means the listing reached its end.
            result.listError = errno;
            break;
        }
        const std::string_view name(entry->d_name);
        if (isLambdaFile(name)) {
            result.lambdaList.emplace_back(name);
        } else if (isGammaFile(name)) {
            result.gammaList.emplace_back(name);
        }
    }
    dirreader::closedir(directory);
    if (result.listError != 0) {
        return result;
    }
    out << result.lambdaList.size() << " files within lambda value to be processed." << std::endl;
    out << result.gammaList.size() << " files within gamma value to be processed." << std::endl;
    if (result.lambdaList.empty()) {
        err << "Lack lambda files. Please run lambda algorithm before executing small world algorithm."
            << std::endl;
    }
    if (result.gammaList.empty()) {
        err << "Lack gamma files. Please run gamma algorithm before executing small world algorithm."
            << std::endl;
    }
    out << "Matching...." << std::endl;
    return result;
}

}  // namespace smallworld
