#include "ratios/outputclash.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/diagnostics.h"
#include "common/os.h"

namespace smallworld::ratios {

namespace {

// A path with "." steps and repeated separators gone and ".." taken back
// where it can be, '/' between steps: two spellings of one place that
// does not exist yet compare equal.
std::string normalPath(const std::string& path) {
    const std::string separators = os::kWindows ? "/\\" : "/";
    const bool absolute = !path.empty() && separators.find(path[0]) != std::string::npos;
    std::vector<std::string> steps;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find_first_of(separators, start), path.size());
        const std::string step = path.substr(start, end - start);
        if (step == ".." && !steps.empty() && steps.back() != "..") {
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    std::string normal = absolute ? "/" : "";
    for (std::size_t k = 0; k < steps.size(); ++k) {
        normal += (k > 0 ? "/" : "") + steps[k];
    }
    return normal.empty() ? "." : normal;
}

// The directory of a file's path, and its name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of(os::kWindows ? "/\\" : "/");
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

// Directories by identity: each a number, the same for two names of one
// directory (the same device and inode, or the same normal path).
struct Places {
    std::vector<std::string> named;
    std::size_t of(const std::string& directory) {
        for (std::size_t k = 0; k < named.size(); ++k) {
            if (normalPath(named[k]) == normalPath(directory) ||
                os::sameFile(os::workingDirectory(), named[k], directory)) {
                return k;
            }
        }
        named.push_back(directory);
        return named.size() - 1;
    }
};

}  // namespace

bool outputsSpareTheGraphs(const std::vector<GraphJob>& jobs, const StudySettings& study, std::ostream& err) {
    Places places;
    // Every file of the run by its place: (directory, name) -> what it is.
    std::map<std::pair<std::size_t, std::string>, std::string> graphFiles;
    for (const GraphJob& job : jobs) {
        graphFiles.emplace(std::pair{places.of(job.directory), job.fileName}, os::joinPath(job.directory, job.fileName));
    }
    const auto outputDirectory = [&](const GraphJob& job) { return study.outputDir.value_or(job.directory); };
    std::vector<const char*> suffixes = {"_lambda.txt", "_gamma.txt", "_status.txt"};
    if (study.engine.latticeReferences > 0) {
        suffixes.push_back("_omega.txt");
    }
    if (study.engine.efficiency) {
        suffixes.push_back("_eglob.txt");
        suffixes.push_back("_eloc.txt");
    }
    if (study.referencesFile) {
        suffixes.push_back(graphio::referencesSuffix(*study.referencesFile));
    }
    // Each output's place and the network that writes it.
    std::map<std::pair<std::size_t, std::string>, const GraphJob*> outputs;
    if (!study.noFiles) {
        for (const GraphJob& job : jobs) {
            const std::size_t place = places.of(outputDirectory(job));
            // Two networks that would write one file: of several data
            // directories meeting in --output-dir, or a .npy stack's slice
            // named as another graph file's network.
            const auto [at, added] = outputs.emplace(std::pair{place, job.stem + "_lambda.txt"}, &job);
            if (!added) {
                err << diagnostics::program() << ": "
                    << diagnostics::shown(os::joinPath(at->second->directory, at->second->fileName))
                    << (at->second->slice ? " [" + std::to_string(*at->second->slice) + "]" : std::string()) << " and "
                    << diagnostics::shown(os::joinPath(job.directory, job.fileName))
                    << (job.slice ? " [" + std::to_string(*job.slice) + "]" : std::string()) << " would both write "
                    << diagnostics::shown(os::joinPath(outputDirectory(job), job.stem + "_lambda.txt"))
                    << "; nothing was computed" << std::endl;
                return false;
            }
            for (const char* suffix : suffixes) {
                outputs.emplace(std::pair{place, job.stem + suffix}, &job);
                if (graphFiles.count({place, job.stem + suffix}) > 0) {
                    err << diagnostics::program() << ": "
                        << diagnostics::shown(os::joinPath(outputDirectory(job), job.stem + suffix))
                        << " is a graph file of this run, which network " << job.network
                        << "'s ratio would replace (choose another --suffix); nothing was computed" << std::endl;
                    return false;
                }
            }
        }
    }
    std::vector<std::pair<const char*, std::string>> tables;
    for (const auto& [option, path] : {std::pair{"--table", study.tablePath}, std::pair{"--auc", study.aucPath}}) {
        if (path && *path != "-") {
            tables.emplace_back(option, *path);
        }
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const auto& [option, path] = tables[t];
        const auto [directory, name] = splitPath(path);
        const std::pair<std::size_t, std::string> place{places.of(directory), name};
        if (graphFiles.count(place) > 0) {
            err << diagnostics::program() << ": " << option << ' ' << diagnostics::shown(path)
                << " is a graph file of this run; nothing was computed" << std::endl;
            return false;
        }
        // An existing file by another name of it (a hard link, a name in
        // another case where the file system ignores case).
        auto output = outputs.find(place);
        if (output == outputs.end()) {
            if (os::sameFile(os::workingDirectory(), path, path)) {  // it is there
                const std::string& table = path;  // a structured binding no lambda may capture
                output = std::find_if(outputs.begin(), outputs.end(), [&](const auto& each) {
                    return os::sameFile(os::workingDirectory(), table,
                                        os::joinPath(places.named[each.first.first], each.first.second));
                });
            }
        }
        if (output != outputs.end()) {
            err << diagnostics::program() << ": " << option << ' ' << diagnostics::shown(path) << " is a file network "
                << output->second->network << " writes; nothing was computed" << std::endl;
            return false;
        }
        if (t == 1) {
            const auto [firstDirectory, firstName] = splitPath(tables[0].second);
            if (std::pair{places.of(firstDirectory), firstName} == place) {
                err << diagnostics::program() << ": --table and --auc name one file, "
                    << diagnostics::shown(path) << "; nothing was computed" << std::endl;
                return false;
            }
        }
    }
    return true;
}

std::vector<std::string> distinctDirectories(const std::vector<std::string>& given, std::ostream& err) {
    Places places;
    std::vector<std::string> distinct;
    for (const std::string& directory : given) {
        const std::size_t known = places.named.size();
        const std::size_t place = places.of(directory);
        if (place == known) {
            distinct.push_back(directory);
        } else {
            err << diagnostics::program() << ": " << diagnostics::shown(directory) << " is "
                << diagnostics::shown(places.named[place]) << ", given before: its networks are studied once"
                << std::endl;
        }
    }
    return distinct;
}

bool outputPlacesWritable(const std::vector<GraphJob>& jobs, const StudySettings& study, std::ostream& err) {
    // (directory, a file's name in it, the path named when it fails)
    std::vector<std::tuple<std::string, std::string, std::string>> places;
    for (const auto& path : {study.tablePath, study.aucPath}) {
        std::string target;
        if (path && *path != "-" && os::outputKind(*path, target) == os::OutputKind::File) {
            const auto [directory, name] = splitPath(target);
            places.emplace_back(directory, name, *path);
        }
    }
    if (!study.noFiles) {
        Places seen;
        for (const GraphJob& job : jobs) {
            const std::string directory = study.outputDir.value_or(job.directory);
            const std::size_t known = seen.named.size();
            if (seen.of(directory) == known) {  // a directory not met before
                places.emplace_back(directory, job.stem + "_lambda.txt",
                                    os::joinPath(directory, job.stem + "_lambda.txt"));
            }
        }
    }
    for (const auto& [directory, name, shown] : places) {
        os::Directory opened = os::openDirectory(directory);
        os::StagedFile probe;
        const os::ReplaceOutcome outcome = os::stageFile(opened, name, "", probe);
        if (outcome.written) {
            std::string reason;
            os::discardFile(opened, probe, reason);
        }
        os::closeDirectory(opened);
        if (!outcome.written) {
            diagnostics::cantWrite(err, shown, outcome.reason + "; nothing was computed");
            return false;
        }
    }
    return true;
}

}  // namespace smallworld::ratios
