#include "ratios/outputclash.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "common/diagnostics.h"
#include "common/os.h"

namespace smallworld::ratios {

bool outputsSpareTheGraphs(const std::vector<GraphJob>& jobs, const StudySettings& study, std::ostream& err) {
    std::set<std::pair<std::string, std::string>> graphFiles;
    for (const GraphJob& job : jobs) {
        graphFiles.emplace(job.directory, job.fileName);
    }
    const auto outputDirectory = [&](const GraphJob& job) { return study.outputDir.value_or(job.directory); };
    const auto replacedBy = [&](const GraphJob& job, const char* suffix) {
        return graphFiles.count({outputDirectory(job), job.stem + suffix}) > 0;
    };
    if (study.outputDir && !study.noFiles) {
        // Networks of several data directories meet in one: no two may
        // write one file.
        std::map<std::string, const GraphJob*> stems;
        for (const GraphJob& job : jobs) {
            const auto [at, added] = stems.emplace(job.stem, &job);
            if (!added) {
                err << diagnostics::program() << ": " << diagnostics::shown(os::joinPath(at->second->directory,
                                                                                         at->second->fileName))
                    << " and " << diagnostics::shown(os::joinPath(job.directory, job.fileName)) << " would both write "
                    << diagnostics::shown(os::joinPath(*study.outputDir, job.stem + "_lambda.txt"))
                    << "; nothing was computed" << std::endl;
                return false;
            }
        }
    }
    for (const char* suffix : {"_lambda.txt", "_gamma.txt", "_omega.txt", "_status.txt"}) {
        if (study.noFiles || (std::string_view(suffix) == "_omega.txt" && study.engine.latticeReferences == 0)) {
            continue;
        }
        const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const GraphJob& j) { return replacedBy(j, suffix); });
        if (job != jobs.end()) {
            err << diagnostics::program() << ": "
                << diagnostics::shown(os::joinPath(outputDirectory(*job), job->stem + suffix))
                << " is a graph file of this run, which network " << job->network
                << "'s ratio would replace (choose another --suffix); nothing was computed" << std::endl;
            return false;
        }
    }
    for (const auto& [option, path] : {std::pair{"--table", study.tablePath}, std::pair{"--auc", study.aucPath}}) {
        if (!path || *path == "-") {
            continue;
        }
        for (const auto& [directory, fileName] : graphFiles) {
            if (os::sameFile(os::workingDirectory(), *path, os::joinPath(directory, fileName))) {
                err << diagnostics::program() << ": " << option << ' ' << diagnostics::shown(*path)
                    << " is a graph file of this run; nothing was computed" << std::endl;
                return false;
            }
        }
    }
    return true;
}

}  // namespace smallworld::ratios
