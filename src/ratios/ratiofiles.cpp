#include "ratios/ratiofiles.h"

#include <utility>
#include <vector>

#include "common/diagnostics.h"
#include "common/numformat.h"
#include "common/os.h"

namespace smallworld::ratios {
namespace {

std::string ratioFile(double value) {
    return shortestNumber(value) + '\n';
}

}  // namespace

bool writeRatioFiles(const GraphJob& job, const std::string& into, const engine::Ratios& ratios, bool withOmega,
                     std::ostream& err) {
    os::Directory directory = os::openDirectory(into);
    std::vector<std::pair<std::string, double>> files = {{job.stem + "_lambda.txt", ratios.lambda},
                                                         {job.stem + "_gamma.txt", ratios.gamma}};
    if (withOmega) {
        files.emplace_back(job.stem + "_omega.txt", ratios.omega);
    }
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
        const os::ReplaceOutcome outcome = os::stageFile(directory, files[k].first, ratioFile(files[k].second), staged[k]);
        if (!outcome.strayTemporary.empty()) {
            diagnostics::cantRemove(err, path(outcome.strayTemporary), outcome.strayReason);
        }
        if (!outcome.written) {
            diagnostics::cantWrite(err, path(files[k].first), outcome.reason);
            written = false;
            discardFrom(0, k);
        }
    }
    for (std::size_t k = 0; k < files.size() && written; ++k) {
        std::string reason;
        if (os::commitFile(directory, staged[k], reason)) {
            continue;
        }
        diagnostics::cantWrite(err, path(files[k].first), reason);
        discardFrom(k, files.size());
        written = false;
        for (std::size_t done = 0; done < k; ++done) {
            if (os::removeFile(directory, files[done].first, reason)) {
                err << diagnostics::program() << ": removed " << diagnostics::shown(path(files[done].first))
                    << ", which has no " << (k == 1 ? "gamma" : "omega") << " file of its run beside it"
                    << std::endl;
            } else {
                diagnostics::cantRemove(err, path(files[done].first), reason);
            }
        }
    }
    os::closeDirectory(directory);
    return written;
}

}  // namespace smallworld::ratios
