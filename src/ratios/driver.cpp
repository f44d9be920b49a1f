#include "ratios/driver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <new>
#include <set>

#include "common/diagnostics.h"
#include "common/dirreader.h"
#include "common/numformat.h"
#include "common/os.h"
#include "common/table_text.h"
#include "graphio/matrixbuilder.h"
#include "graphio/npyfile.h"
#include "ratios/remedies.h"

#ifndef SMALLWORLD_VERSION
#define SMALLWORLD_VERSION "unknown"
#endif

namespace smallworld::ratios {
namespace {

// A network's outcome, as its table row shows it.
struct Outcome {
    bool analysed = false;  // ratios computed
    std::uint32_t nodes = 0;
    std::size_t edges = 0;
    std::size_t densityTies = 0;
    engine::Ratios ratios;
    std::string status = "ok";
};

}  // namespace

graphio::ReadPieces filePieces(const std::string& directory, const std::string& name) {
    return [directory, name](const std::function<bool(std::string_view)>& take, std::string& reason) {
        os::Directory dir = directory.empty() ? os::workingDirectory() : os::openDirectory(directory);
        os::InputFile file{};
        const bool opened = os::openRegularFile(dir, name, file, reason);
        os::closeDirectory(dir);
        if (!opened) {
            return false;
        }
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const std::ptrdiff_t count = os::readFile(file, buffer.data(), buffer.size());
            if (count < 0) {
                reason = os::lastErrorText();
                os::closeFile(file);
                return false;
            }
            if (count == 0 || !take(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
                break;
            }
        }
        os::closeFile(file);
        return true;
    };
}

bool readWholeFile(const std::string& directory, const std::string& name, std::string& bytes, std::string& reason) {
    bytes.clear();
    return filePieces(directory, name)(
        [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        },
        reason);
}

namespace {

// The longest file name the file systems take: 255 bytes (Linux, macOS) or
// UTF-16 units (Windows).
constexpr std::size_t kLongestName = 255;

std::size_t nameLength(const std::string& name) {
    if (!os::kWindows) {
        return name.size();
    }
    std::size_t units = 0;  // UTF-16 units of the UTF-8 name
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80 ? (byte >= 0xF0 ? 2 : 1) : 0;
    }
    return units;
}

// The last graph file read in a sweep, whose values are its next jobs: each
// file is read once for all of them.
struct LastRead {
    std::string directory;
    std::string fileName;
    std::optional<std::uint64_t> slice;
    graphio::GraphRead read;
    bool held = false;

    bool holds(const GraphJob& job) const {
        return held && directory == job.directory && fileName == job.fileName && slice == job.slice;
    }
};

// Reads, parses and prepares a job's graph (in a sweep, from last when it
// holds the job's file); a refusal is named on err, and so are the nodes
// left out of a largest component when it is analysed.
// The graph a job analyses as messages name it: its file, its slice of a
// stack, its value of a sweep.
std::string jobName(const GraphJob& job, const StudySettings& study) {
    std::string path = os::joinPath(job.directory, job.fileName);
    if (job.slice) {
        path += " [" + std::to_string(*job.slice) + "]";
    }
    if (!job.valueName.empty()) {
        path += std::string(study.read.rule.kind == graphio::EdgeRule::Kind::Density ? " at density " : " at threshold ") +
                job.valueName;
    }
    return path;
}

engine::Prepared loadNetwork(const GraphJob& job, const StudySettings& study, bool analysed, std::ostream& err,
                             LastRead& last, std::size_t* densityTies = nullptr) {
    const std::string path = jobName(job, study);
    const bool sweep = !job.valueName.empty();
    const bool candidates = sweep || study.engine.weighted;  // the file read into candidates with their weights
    engine::Prepared prepared;
    // Both output names must fit before any reference is made: a lambda
    // file that cannot be named would leave its gamma file alone.
    const std::size_t longest = nameLength(job.stem + "_lambda.txt");
    if (longest > kLongestName) {
        prepared.reason = "its lambda file's name would be " + std::to_string(longest) +
                          (os::kWindows ? " units" : " bytes") +
                          " long, more than a file name may be (" + std::to_string(kLongestName) + ")";
        diagnostics::report(err, "refused", path, prepared.reason);
        return prepared;
    }
    // A graph too large for the memory is that network's refusal, not the
    // end of the study.
    try {
        const bool fresh = !candidates || !last.holds(job);
        graphio::GraphRead read;
        if (fresh) {
            last.held = false;
            read = graphio::readGraph(filePieces(job.directory, job.fileName), study.read, job.slice,
                             os::joinPath(job.directory, job.fileName));
        }
        if (candidates && fresh) {
            last = LastRead{job.directory, job.fileName, job.slice, std::move(read), true};
        }
        const graphio::GraphRead& held = candidates ? last.read : read;
        if (!held.ok) {
            if (fresh) {  // once a file
                diagnostics::report(err, held.cantRead ? "can't read" : "refused",
                                    sweep ? os::joinPath(job.directory, job.fileName) : path, readRefusal(held));
            }
            prepared.reason = held.cantRead ? "can't read: " + held.reason : readRefusal(held);
            return prepared;
        }
        if (candidates) {
            read.graph = graphio::graphAtValue(last.read, study.read.rule, sweep ? job.value : study.read.rule.value,
                                      read.densityTies);
        }
        if (study.engine.weighted) {
            // Onnela's clustering and lengths of 1/w or -log w need positive
            // weights (and -log w weights of at most 1).
            const engine::WeightFault fault = engine::firstBadWeight(read.graph.weights, study.engine.length);
            if (fault.found) {
                prepared.reason = weightRefusal(fault);
                diagnostics::report(err, "refused", path, prepared.reason);
                return prepared;
            }
        }
        const std::uint32_t nodes = read.graph.nodes;
        if (densityTies != nullptr) {
            *densityTies = read.densityTies;
        }
        prepared = engine::prepareNetwork(std::move(read.graph), study.engine);
        prepared.reason = networkRefusal(prepared);
        if (!prepared.ok) {
            diagnostics::report(err, "refused", path, prepared.reason);
        } else if (analysed && prepared.droppedNodes > 0) {
            err << diagnostics::program() << ": " << diagnostics::shown(path) << ": its largest component analysed, "
                << prepared.droppedNodes << " of " << nodes << " nodes dropped" << std::endl;
        }
    } catch (const std::bad_alloc&) {
        last.held = false;
        prepared = engine::Prepared{};
        prepared.reason = "not enough memory to hold this graph";
        diagnostics::report(err, "refused", path, prepared.reason);
    }
    return prepared;
}

// A line on standard error while it is a terminal: references done and an
// estimate of the time left.
struct Progress {
    bool shown = os::standardErrorIsTerminal();
    std::size_t total = 0;
    std::size_t done = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastShown{};

    void show(std::ostream& err, std::size_t doneNow) {
        const auto now = std::chrono::steady_clock::now();
        if (!shown || done + doneNow == 0 || now - lastShown < std::chrono::milliseconds(200)) {
            return;
        }
        lastShown = now;
        const double elapsed = std::chrono::duration<double>(now - start).count();
        const double left = elapsed / static_cast<double>(done + doneNow) * static_cast<double>(total - done - doneNow);
        err << '\r' << diagnostics::program() << ": " << done + doneNow << " of " << total
            << " references, about " << static_cast<long long>(std::ceil(left)) << " s left   " << std::flush;
    }
    void finish(std::ostream& err) const {
        if (shown && total > 0) {
            err << '\r' << std::string(70, ' ') << '\r' << std::flush;
        }
    }
};

std::string ratioFile(double value) {
    return shortestNumber(value) + '\n';
}

// Writes <net>_lambda.txt and <net>_gamma.txt (and <net>_omega.txt with
// lattice references) so that they are of one run: all are written in full
// beside their names before any replaces its file, so a full disk or a file
// that cannot be made leaves the old ones. Should a rename fail after
// another's, the files already replaced are removed, and no lambda file is
// left beside a gamma file it does not belong with. False, after naming
// every file concerned, when any failed.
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

std::string formatStudyTable(const std::vector<GraphJob>& jobs, const std::vector<Outcome>& outcomes,
                             const StudySettings& study) {
    std::string table =
        "directory\tnetwork\tnodes\tedges\tdensity\tclustering\tpath_length\tclustering_rand_mean\t"
        "clustering_rand_sd\tpath_length_rand_mean\tpath_length_rand_sd\tgamma\tlambda\tsigma\tgamma_se\t"
        "lambda_se\tsigma_se\treferences\tswaps_per_edge\tswaps_made_per_edge\taccepted_share\tseed\t"
        "clustering_kind\tedge_rule\tformat\tversion\tdensity_ties\tlattice_references\tlattice_swaps_per_edge\t"
        "lattice_swaps_made_per_edge\tlattice_order\tclustering_latt_mean\tclustering_latt_sd\t"
        "clustering_latt_max\tpath_length_latt_mean\tpath_length_latt_sd\tomega\tswi\tswp\tdelta_c\tdelta_l\tsweep_value\tmeasures\t"
        "status\n";
    // The settings that decide the numbers, for merges to check.
    const graphio::EdgeRule& rule = study.read.rule;
    const std::string ruleValue = study.sweep.values.empty() ? shortestNumber(rule.value) : study.sweep.asGiven;
    std::string edgeRule = rule.kind == graphio::EdgeRule::Kind::NonZero     ? "nonzero"
                           : rule.kind == graphio::EdgeRule::Kind::Threshold ? "threshold " + ruleValue
                                                                    : "density " + ruleValue +
                                                                          (rule.rowOrderTies ? " row" : " column");
    if (rule.absolute) {
        edgeRule += " absolute";
    }
    const std::string settings =
        std::string(study.engine.clustering == engine::ClusteringKind::AverageLocal ? "local" : "transitivity") +
        '\t' + edgeRule + '\t' + (study.read.format == graphio::GraphFormat::Matrix ? "matrix" : "edges") + '\t' +
        SMALLWORLD_VERSION + '\t';
    const std::string measures = !study.engine.weighted                           ? "binary"
                                 : study.engine.length == engine::LengthKind::Inverse ? "weighted inverse"
                                                                                   : "weighted neglog";
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const Outcome& o = outcomes[k];
        const bool known = o.analysed;
        appendTableField(table, jobs[k].directory);
        table += '\t';
        appendTableField(table, jobs[k].network);
        table += '\t';
        if (known) {
            table += std::to_string(o.nodes) + '\t' + std::to_string(o.edges) + '\t';
            appendTableNumber(table, true,
                              2.0 * static_cast<double>(o.edges) /
                                  (static_cast<double>(o.nodes) * (static_cast<double>(o.nodes) - 1.0)));
        } else {
            table += "\t\t";
        }
        for (const double value : {o.ratios.clustering, o.ratios.pathLength, o.ratios.clusteringRandMean,
                                   o.ratios.clusteringRandSd, o.ratios.pathLengthRandMean,
                                   o.ratios.pathLengthRandSd, o.ratios.gamma, o.ratios.lambda, o.ratios.sigma,
                                   o.ratios.gammaSe, o.ratios.lambdaSe, o.ratios.sigmaSe}) {
            table += '\t';
            appendTableNumber(table, known, value);
        }
        table += '\t' + std::to_string(study.engine.references) + '\t' +
                 std::to_string(study.engine.swapsPerEdge) + '\t';
        appendTableNumber(table, known, o.ratios.swapsPerEdge);
        table += '\t';
        appendTableNumber(table, known, o.ratios.acceptedShare);
        table += '\t' + std::to_string(study.engine.seed) + '\t' + settings;
        if (known && study.read.rule.kind == graphio::EdgeRule::Kind::Density) {
            table += std::to_string(o.densityTies);
        }
        table += '\t' + std::to_string(study.engine.latticeReferences) + '\t' +
                 std::to_string(study.engine.latticeSwapsPerEdge) + '\t';
        const bool lattices = known && study.engine.latticeReferences > 0;
        appendTableNumber(table, lattices, o.ratios.latticeSwapsPerEdge);
        table += study.engine.latticeOrder == engine::LatticeOrder::Random ? "\trandom" : "\tfile";
        for (const double value : {o.ratios.clusteringLattMean, o.ratios.clusteringLattSd, o.ratios.clusteringLattMax,
                                   o.ratios.pathLengthLattMean, o.ratios.pathLengthLattSd, o.ratios.omega,
                                   o.ratios.swi}) {
            table += '\t';
            appendTableNumber(table, lattices, value);
        }
        for (const double value : {o.ratios.swp, o.ratios.deltaC, o.ratios.deltaL}) {
            table += '\t';
            appendTableNumber(table, known && study.engine.propensity, value);
        }
        table += '\t' + jobs[k].valueName + '\t' + measures + '\t';
        appendTableField(table, o.status);
        table += '\n';
    }
    return table;
}

// A row per network of a sweep: the area under each measure's curve over the
// sweep's values, and the first value that was not ok.
std::string formatAucTable(const std::vector<GraphJob>& jobs, const std::vector<Outcome>& outcomes,
                           const StudySettings& study) {
    std::string table =
        "directory\tnetwork\tvalues\tpoints\tauc_sigma\tauc_gamma\tauc_lambda\tauc_omega\tauc_clustering\t"
        "auc_path_length\tauc_swp\tstatus\n";
    const bool lattices = study.engine.latticeReferences > 0;
    for (std::size_t first = 0; first < jobs.size();) {
        std::size_t end = first;
        while (end < jobs.size() && jobs[end].directory == jobs[first].directory &&
               jobs[end].network == jobs[first].network) {
            ++end;
        }
        std::vector<double> values;
        std::vector<std::vector<double>> measures(7);
        std::string status = "ok";
        for (std::size_t k = first; k < end; ++k) {
            const Outcome& o = outcomes[k];
            const double unknown = std::numeric_limits<double>::quiet_NaN();
            const engine::Ratios& r = o.ratios;
            values.push_back(jobs[k].value);
            const double point[7] = {r.sigma,        r.gamma,      r.lambda, lattices ? r.omega : unknown,
                                     r.clustering, r.pathLength, r.swp};
            for (int m = 0; m < 7; ++m) {
                measures[static_cast<std::size_t>(m)].push_back(o.analysed ? point[m] : unknown);
            }
            if (status == "ok" && o.status != "ok") {
                status = o.status + " at " + jobs[k].valueName;
            }
        }
        appendTableField(table, jobs[first].directory);
        table += '\t';
        appendTableField(table, jobs[first].network);
        table += '\t' + study.sweep.asGiven + '\t' + std::to_string(end - first);
        for (const std::vector<double>& measure : measures) {
            const double area = graphio::areaUnder(values, measure);
            table += '\t';
            appendTableNumber(table, std::isfinite(area), area);
        }
        table += '\t';
        appendTableField(table, status);
        table += '\n';
        first = end;
    }
    return table;
}

}  // namespace

bool listGraphFiles(const std::string& directory, const std::string& suffix, const Shard& shard,
                    std::vector<GraphJob>& jobs, std::size_t& files, std::ostream& err) {
    dirreader::DirStream* stream = dirreader::opendir(directory.c_str());
    if (stream == nullptr) {
        diagnostics::cantOpen(err, directory, os::directoryErrorText(errno));
        return false;
    }
    std::vector<GraphJob> matched;
    errno = 0;
    while (const dirreader::DirEntry* entry = dirreader::readdir(stream)) {
        const std::string name(entry->d_name, static_cast<std::size_t>(entry->d_namlen));
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            const std::string network = name.substr(0, name.size() - suffix.size());
            matched.push_back(GraphJob{directory, name, network, std::nullopt, network, {}, 0});
        }
        errno = 0;
    }
    const int listError = errno;
    dirreader::closedir(stream);
    if (listError != 0) {
        diagnostics::cantList(err, directory, os::directoryErrorText(listError));
        return false;
    }
    files += matched.size();
    std::vector<GraphJob> found;
    for (GraphJob& job : matched) {
        // A .npy stack: a network a slice.
        std::string head;
        std::string reason;
        filePieces(directory, job.fileName)(
            [&](std::string_view piece) {
                head.append(piece.substr(0, std::min<std::size_t>(piece.size(), 65536 - head.size())));
                return head.size() < 65536 && !graphio::parseNpyHeader(head).complete;
            },
            reason);
        const graphio::NpyHeader npy = head.compare(0, graphio::kNpyMagic.size(), graphio::kNpyMagic) == 0 ? graphio::parseNpyHeader(head) : graphio::NpyHeader{};
        if (npy.ok && npy.slices > 0) {
            const std::size_t width = std::to_string(npy.slices - 1).size();
            for (std::uint64_t k = 0; k < npy.slices; ++k) {
                std::string number = std::to_string(k);
                number.insert(0, width - number.size(), '0');
                GraphJob slice{directory, job.fileName, job.network + "_" + number, k, job.network + "_" + number, {}, 0};
                if (inShard(directory, slice.network, shard)) {
                    found.push_back(std::move(slice));
                }
            }
        } else if (inShard(directory, job.network, shard)) {
            found.push_back(std::move(job));
        }
    }
    // The listing's order is the file system's: the study's is the networks'.
    std::sort(found.begin(), found.end(),
              [](const GraphJob& a, const GraphJob& b) { return a.network < b.network; });
    jobs.insert(jobs.end(), found.begin(), found.end());
    return true;
}

namespace {

// A lambda, gamma or table file that would replace a graph file of the run:
// named on err; true when there is none.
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
    for (const char* suffix : {"_lambda.txt", "_gamma.txt", "_omega.txt"}) {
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

}  // namespace

int runStudy(const StudySettings& study, const std::vector<std::string>& dataDirs, std::ostream& out,
             std::ostream& err) {
    // A graph file and its directory, or a result's temporary and its
    // directory, are open at once: with fewer free descriptors every network
    // would fail for no fault of its own.
    constexpr std::size_t kDescriptorsNeeded = 2;
    if (const std::size_t free = os::freeDescriptors(); free < kDescriptorsNeeded) {
        err << diagnostics::program() << ": too few file descriptors free (" << free << " of the "
            << kDescriptorsNeeded << " needed; raise the limit: ulimit -n); nothing was computed" << std::endl;
        return kRatiosNoDirectory;
    }
    int status = kRatiosComplete;
    std::vector<GraphJob> jobs;
    bool anyListed = false;
    std::size_t files = 0;
    for (const std::string& directory : dataDirs) {
        if (listGraphFiles(directory, study.suffix, study.shard, jobs, files, err)) {
            anyListed = true;
        } else {
            status = kRatiosNoDirectory;
        }
    }
    // The table's order: by data directory as given, then network, byte for
    // byte, which shards' tables merge back into.
    std::stable_sort(jobs.begin(), jobs.end(), [](const GraphJob& a, const GraphJob& b) {
        return a.directory != b.directory ? a.directory < b.directory : a.network < b.network;
    });
    if (!study.sweep.values.empty()) {
        // A job a value, in the values' order, the files named after it.
        const std::string kind = study.read.rule.kind == graphio::EdgeRule::Kind::Density ? "_density-" : "_threshold-";
        std::vector<GraphJob> swept;
        for (const GraphJob& job : jobs) {
            for (std::size_t v = 0; v < study.sweep.values.size(); ++v) {
                GraphJob one = job;
                one.valueName = study.sweep.names[v];
                one.value = study.sweep.values[v];
                one.stem = job.network + kind + one.valueName;
                swept.push_back(std::move(one));
            }
        }
        jobs = std::move(swept);
    }
    if (!outputsSpareTheGraphs(jobs, study, err)) {
        return kRatiosNoDirectory;
    }
    if (anyListed && files == 0) {
        err << diagnostics::program() << ": no graph file (a name ending in " << study.suffix << ") in "
            << (dataDirs.size() == 1 ? dataDirs[0] : "the data directories") << std::endl;
        status = kRatiosNoDirectory;
    }
    std::vector<Outcome> outcomes(jobs.size());

    // Without --keep-going every graph is checked before any reference is
    // made, and one refused stops the study.
    bool stopped = false;
    if (!study.keepGoing) {
        LastRead checked;
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            const engine::Prepared prepared = loadNetwork(jobs[k], study, false, err, checked);
            if (!prepared.ok) {
                outcomes[k].status = prepared.reason;
                stopped = true;
            }
        }
        if (stopped) {
            for (Outcome& outcome : outcomes) {
                if (outcome.status == "ok") {
                    outcome.status = "not computed";
                }
            }
            err << diagnostics::program()
                << ": stopped before any reference was made; no file was written (--keep-going computes the "
                   "other networks)"
                << std::endl;
            status = std::max<int>(status, kRatiosRefused);
        }
    }

    LastRead computed;
    Progress progress;
    const std::size_t referencesEach = std::size_t{study.engine.references} + study.engine.latticeReferences;
    progress.total = jobs.size() * referencesEach;
    for (std::size_t k = 0; k < jobs.size() && !stopped; ++k) {
        // Read again where it was checked: graphs are held one at a time.
        Outcome& outcome = outcomes[k];
        const engine::Prepared prepared = loadNetwork(jobs[k], study, true, err, computed, &outcome.densityTies);
        if (!prepared.ok) {
            outcome.status = prepared.reason;
            status = std::max<int>(status, kRatiosRefused);
            progress.done += referencesEach;
            if (!study.keepGoing) {
                // Changed since it was checked: the study stops here, as at
                // any refusal without --keep-going.
                for (std::size_t later = k + 1; later < jobs.size(); ++later) {
                    outcomes[later].status = "not computed";
                }
                err << diagnostics::program() << ": stopped at "
                    << diagnostics::shown(os::joinPath(jobs[k].directory, jobs[k].fileName))
                    << "; the networks before it were written (--keep-going computes the others)" << std::endl;
                break;
            }
            continue;
        }
        outcome.nodes = prepared.graph.nodes;
        outcome.edges = prepared.graph.edges.size();
        try {
            outcome.ratios = engine::computeRatios(prepared.graph, study.engine,
                                                   [&](std::size_t done, std::size_t) { progress.show(err, done); });
        } catch (const std::bad_alloc&) {
            outcome.status = "not enough memory for its references";
            diagnostics::report(err, "refused", os::joinPath(jobs[k].directory, jobs[k].fileName), outcome.status);
            status = std::max<int>(status, kRatiosRefused);
            progress.done += referencesEach;
            continue;
        }
        outcome.analysed = true;
        const engine::Ratios& r = outcome.ratios;
        if (!std::isfinite(r.gamma) || !std::isfinite(r.lambda) || !std::isfinite(r.sigma)) {
            outcome.status = "not finite";
        } else if (r.cappedReferences > 0) {
            // Too rigid for its swaps: the references are less random than asked.
            outcome.status = "swap cap reached";
            err << diagnostics::program() << ": "
                << diagnostics::shown(os::joinPath(jobs[k].directory, jobs[k].fileName)) << ": "
                << r.cappedReferences << " of " << study.engine.references << " references met the cap of "
                << engine::kTrialsPerSwap << " trials a swap short of " << study.engine.swapsPerEdge
                << " swaps an edge (" << shortestNumber(r.swapsPerEdge) << " made)" << std::endl;
        }
        if (r.propensityDisconnected) {
            err << diagnostics::program() << ": " << diagnostics::shown(jobName(jobs[k], study))
                << ": the propensity's random network or lattice is disconnected: delta_l is 1, as the paper takes "
                   "an infinite path length"
                << std::endl;
        }
        progress.done += referencesEach;
        // A lattice that meets the cap has reached an order that hardly any
        // swap improves: it is taken as it is (its swaps made are in the
        // table), unlike a random reference that could not be randomised.
        const bool lattices = study.engine.latticeReferences > 0;
        if (outcome.status == "ok" && lattices && !std::isfinite(r.omega)) {
            outcome.status = "omega not finite";
        } else if (outcome.status == "ok" && lattices && !std::isfinite(r.swi)) {
            outcome.status = "swi not finite";
        } else if (outcome.status == "ok" && study.engine.propensity && !std::isfinite(r.swp)) {
            outcome.status = "swp not finite";
        }
        if (!study.noFiles && !writeRatioFiles(jobs[k], study.outputDir.value_or(jobs[k].directory), outcome.ratios,
                                               lattices, err)) {
            outcome.status = "not written";
            status = std::max<int>(status, kRatiosNotWritten);
        }
    }
    progress.finish(err);

    if (study.tablePath && anyListed) {
        if (!writeTableText(*study.tablePath, formatStudyTable(jobs, outcomes, study), out, err)) {
            status = std::max<int>(status, kRatiosNotWritten);
        }
    }
    if (study.aucPath && anyListed) {
        if (!writeTableText(*study.aucPath, formatAucTable(jobs, outcomes, study), out, err)) {
            status = std::max<int>(status, kRatiosNotWritten);
        }
    }
    return status;
}

}  // namespace smallworld::ratios
