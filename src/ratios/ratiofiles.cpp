#include "ratios/ratiofiles.h"

#include <initializer_list>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "common/diagnostics.h"
#include "common/numformat.h"
#include "common/os.h"
#include "common/verdictfile.h"

namespace smallworld::ratios {
namespace {

std::string ratioFile(double value) {
    return shortestNumber(value) + '\n';
}

// A file's bytes before this run replaces it, to put back should a later
// file of the set fail; none when there was no such file, or it is not one
// a run writes (too large, or unreadable), which is then removed instead.
std::optional<std::string> earlierBytes(const os::Directory& directory, const std::string& name) {
    constexpr std::size_t kLargest = 1 << 16;
    os::InputFile file{};
    std::string reason;
    if (!os::openRegularFile(directory, name, file, reason)) {
        return std::nullopt;
    }
    std::string bytes(kLargest + 1, '\0');
    std::size_t held = 0;
    for (std::ptrdiff_t count; held <= kLargest && (count = os::readFile(file, bytes.data() + held, bytes.size() - held)) != 0;) {
        if (count < 0) {
            os::closeFile(file);
            return std::nullopt;
        }
        held += static_cast<std::size_t>(count);
    }
    os::closeFile(file);
    if (held > kLargest) {
        return std::nullopt;
    }
    bytes.resize(held);
    return bytes;
}

}  // namespace

bool writeRatioFiles(const GraphJob& job, const std::string& into, const engine::Ratios& ratios,
                     const RatioFileSet& set, const std::string& status, std::ostream& err) {
    os::Directory directory = os::openDirectory(into);
    // Each file's name, what it holds, and its kind as messages name it.
    struct File {
        std::string name;
        std::string content;
        const char* kind;
    };
    std::vector<File> files;
    if (set.lambdaGamma) {
        files.push_back({job.stem + "_lambda.txt", ratioFile(ratios.lambda), "lambda"});
        files.push_back({job.stem + "_gamma.txt", ratioFile(ratios.gamma), "gamma"});
    }
    if (set.omega) {
        files.push_back({job.stem + "_omega.txt", ratioFile(ratios.omega), "omega"});
    }
    if (set.efficiency) {
        files.push_back({job.stem + "_eglob.txt", ratioFile(ratios.efficiencyGlobalRatio), "global efficiency"});
        files.push_back({job.stem + "_eloc.txt", ratioFile(ratios.efficiencyLocalRatio), "local efficiency"});
    }
    if (!set.referencesName.empty()) {
        files.push_back({set.referencesName, set.referencesContent, "references"});
    }
    files.push_back({job.stem + std::string(kStatusFileSuffix), statusFileText(status), "status"});
    const auto path = [&](const std::string& name) { return os::joinPath(into, name); };
    std::vector<os::StagedFile> staged(files.size());
    const auto discardFrom = [&](std::size_t first, std::size_t end) {
        for (std::size_t k = first; k < end; ++k) {
            std::string reason;
            if (!os::discardFile(directory, staged[k], reason)) {
                diagnostics::cantRemove(err, path(staged[k].shownName), reason);
            }
        }
    };
    bool written = true;
    for (std::size_t k = 0; k < files.size() && written; ++k) {
        const os::ReplaceOutcome outcome = os::stageFile(directory, files[k].name, files[k].content, staged[k]);
        if (!outcome.strayTemporary.empty()) {
            diagnostics::cantRemove(err, path(outcome.strayTemporary), outcome.strayReason);
        }
        if (!outcome.written) {
            diagnostics::cantWrite(err, path(files[k].name), outcome.reason);
            written = false;
            discardFrom(0, k);
        }
    }
    // What each file held before, so that a failure part way leaves the
    // earlier set as it was, not a mix of two runs and not a loss.
    std::vector<std::optional<std::string>> earlier(files.size());
    for (std::size_t k = 0; k < files.size() && written; ++k) {
        earlier[k] = earlierBytes(directory, files[k].name);
    }
    for (std::size_t k = 0; k < files.size() && written; ++k) {
        std::string reason;
        if (os::commitFile(directory, staged[k], reason)) {
            continue;
        }
        diagnostics::cantWrite(err, path(files[k].name), reason);
        discardFrom(k, files.size());
        written = false;
        for (std::size_t done = 0; done < k; ++done) {
            if (earlier[done]) {
                const os::ReplaceOutcome restored = os::replaceFile(directory, files[done].name, *earlier[done]);
                if (restored.written) {
                    err << diagnostics::program() << ": put " << diagnostics::shown(path(files[done].name))
                        << " back as it was, beside the earlier " << files[k].kind << " file" << std::endl;
                } else {
                    diagnostics::cantWrite(err, path(files[done].name), restored.reason);
                }
            } else if (os::removeFile(directory, files[done].name, reason)) {
                err << diagnostics::program() << ": removed " << diagnostics::shown(path(files[done].name))
                    << ", which has no " << files[k].kind << " file of its run beside it" << std::endl;
            } else {
                diagnostics::cantRemove(err, path(files[done].name), reason);
            }
        }
    }
    os::closeDirectory(directory);
    return written;
}

bool referencesFileContent(const GraphJob& job, const std::string& into, const engine::Prepared& prepared,
                           const engine::Ratios& ratios, const std::vector<std::string>& labels,
                           graphio::ReferenceFormat format, RatioFileSet& set, std::ostream& err) {
    constexpr std::uint64_t kLargestStack = std::uint64_t{1} << 30;
    const std::string path = os::joinPath(into, job.stem + graphio::referencesSuffix(format));
    const std::uint32_t nodes = prepared.graph.nodes + prepared.droppedNodes;
    const bool weighted = !ratios.references.empty() && !ratios.references.front().weights.empty();
    if (format == graphio::ReferenceFormat::Npy &&
        graphio::referencesNpyBytes(ratios.references.size(), nodes, weighted) > kLargestStack) {
        diagnostics::cantWrite(err, path,
                               "its references as a .npy stack would take " +
                                   std::to_string(graphio::referencesNpyBytes(ratios.references.size(), nodes, weighted)) +
                                   " bytes, more than 1 GiB (--write-references edges writes them as edge lists)");
        return false;
    }
    try {
        set.referencesContent = format == graphio::ReferenceFormat::Npy
                                    ? graphio::referencesNpy(ratios.references, prepared.original, nodes, weighted,
                                                             prepared.graph.directed)
                                    : graphio::referencesText(ratios.references, prepared.original, labels);
    } catch (const std::bad_alloc&) {
        diagnostics::cantWrite(err, path, "not enough memory to hold its references' file");
        return false;
    }
    set.referencesName = job.stem + graphio::referencesSuffix(format);
    return true;
}

namespace {

std::string setAside(const GraphJob& job, const std::string& into, std::ostream& err,
                     const std::vector<const char*>& suffixes, const char* why) {
    os::Directory directory = os::openDirectory(into);
    std::string setAside;
    for (const char* suffix : suffixes) {
        const std::string name = job.stem + suffix;
        os::InputFile file{};
        std::string reason;
        if (!os::openRegularFile(directory, name, file, reason)) {
            continue;  // none, or not a file a run writes
        }
        os::closeFile(file);
        bool moved = false;
        for (int k = 1; k <= 100 && !moved; ++k) {
            const std::string newName = name + ".stale" + (k == 1 ? std::string() : "-" + std::to_string(k));
            moved = os::renameToNew(directory, name, newName, reason);
            if (moved) {
                err << diagnostics::program() << ": set " << diagnostics::shown(os::joinPath(into, name))
                    << " of an earlier run aside as " << newName << ", as " << why << std::endl;
                setAside += (setAside.empty() ? "" : ", ") + newName;
            }
        }
        if (!moved) {
            diagnostics::cantWrite(err, os::joinPath(into, name), "could not be set aside: " + reason);
        }
    }
    os::closeDirectory(directory);
    return setAside.empty() ? setAside : "; earlier files set aside as " + setAside;
}

}  // namespace

std::string setAsideEarlierFiles(const GraphJob& job, const std::string& into, std::ostream& err) {
    return setAside(job, into, err,
                    {"_lambda.txt", "_gamma.txt", "_omega.txt", "_eglob.txt", "_eloc.txt", "_status.txt", "_references.txt",
                     "_references.npy"},
                    "its network is now refused");
}

std::string setAsideEarlierPathFiles(const GraphJob& job, const std::string& into, std::ostream& err) {
    return setAside(job, into, err, {"_lambda.txt", "_gamma.txt", "_omega.txt"},
                    "its network now has no path length");
}

std::string setAsideUnwrittenKinds(const GraphJob& job, const std::string& into, const RatioFileSet& set,
                                   std::optional<graphio::ReferenceFormat> references, std::ostream& err) {
    std::vector<const char*> suffixes;
    if (set.lambdaGamma && !set.omega) {
        suffixes.push_back("_omega.txt");
    }
    if (!set.efficiency) {
        suffixes.insert(suffixes.end(), {"_eglob.txt", "_eloc.txt"});
    }
    for (const graphio::ReferenceFormat format : {graphio::ReferenceFormat::Edges, graphio::ReferenceFormat::Npy}) {
        if (references != format) {
            suffixes.push_back(graphio::referencesSuffix(format));
        }
    }
    return setAside(job, into, err, suffixes, "this run writes no such file for its network");
}

}  // namespace smallworld::ratios
