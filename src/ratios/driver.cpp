#include "ratios/driver.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/numformat.h"
#include "common/os.h"
#include "common/table_text.h"
#include "engine/verdict.h"
#include "ratios/graphfiles.h"
#include "ratios/loading.h"
#include "ratios/outputclash.h"
#include "ratios/progress.h"
#include "ratios/ratiofiles.h"
#include "ratios/studytable.h"

namespace smallworld::ratios {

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
    std::string otherSuffix;  // one that finds a directory's arrays where the suffix finds nothing
    for (const std::string& directory : distinctDirectories(dataDirs, err)) {
        std::string own;
        if (listGraphFiles(directory, study.suffix, study.shard, jobs, files, err, &own)) {
            anyListed = true;
            otherSuffix = otherSuffix.empty() ? own : otherSuffix;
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
        jobs = sweepJobs(jobs, study);
    }
    if (!outputsSpareTheGraphs(jobs, study, err)) {
        return kRatiosNoDirectory;
    }
    if (!outputPlacesWritable(jobs, study, err)) {
        return kRatiosNotWritten;
    }
    if (anyListed && files == 0) {
        err << diagnostics::program() << ": no graph file (a name ending in " << study.suffix << ") in "
            << (dataDirs.size() == 1 ? dataDirs[0] : "the data directories")
            << (otherSuffix.empty() ? "" : "; --suffix " + otherSuffix + " finds its arrays") << std::endl;
        status = kRatiosNoDirectory;
    }
    std::vector<Outcome> outcomes(jobs.size());
    bool anyMatFile = false;  // for --variable, which names a .mat file's matrix
    // A network refused for what its graph now is keeps no earlier ratio
    // files under the names the stages read: they would pass for its
    // numbers. What the table adds to its status.
    const auto setAsideIfRefused = [&](const GraphJob& job, const Loaded& loaded) {
        return loaded.graphRefused && !study.noFiles
                   ? setAsideEarlierFiles(job, study.outputDir.value_or(job.directory), err)
                   : std::string();
    };

    // Without --keep-going every graph is checked before any reference is
    // made, and one refused stops the study.
    bool stopped = false;
    if (!study.keepGoing) {
        LastRead checked;
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            const Loaded loaded = loadNetwork(jobs[k], study, false, err, checked);
            anyMatFile = anyMatFile || loaded.matFile;
            if (!loaded.prepared.ok) {
                outcomes[k].status = loaded.prepared.reason + setAsideIfRefused(jobs[k], loaded);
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

    // An interrupt ends the study itself: what finished keeps its files and
    // its rows, the table marks the rest, and the process then ends as the
    // interrupt would have ended it.
    std::atomic<bool> stop{false};
    os::stopOnInterrupt(&stop);
    engine::ReferenceSettings settings = study.engine;
    settings.stop = &stop;
    std::size_t finished = 0;
    LastRead computed;
    const std::size_t referencesEach = std::size_t{study.engine.references} + study.engine.latticeReferences;
    Progress progress = startProgress(jobs.size() * referencesEach, jobs.size(), study.progress, err);
    for (std::size_t k = 0; k < jobs.size() && !stopped; ++k) {
        progress.networksDone = k;
        showProgress(progress, err, 0);
        if (stop.load()) {
            for (std::size_t later = k; later < jobs.size(); ++later) {
                outcomes[later].status = "interrupted";
            }
            break;
        }
        // Read again where it was checked: graphs are held one at a time.
        Outcome& outcome = outcomes[k];
        const Loaded loaded = loadNetwork(jobs[k], study, true, err, computed);
        anyMatFile = anyMatFile || loaded.matFile;
        const engine::Prepared& prepared = loaded.prepared;
        outcome.cutoffTies = loaded.cutoffTies;
        if (!prepared.ok) {
            outcome.status = prepared.reason + setAsideIfRefused(jobs[k], loaded);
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
        outcome.droppedNodes = prepared.droppedNodes;
        try {
            outcome.ratios = engine::computeRatios(prepared.graph, settings,
                                                   [&](std::size_t done, std::size_t) { showProgress(progress, err, done); });
        } catch (const engine::Stopped&) {
            for (std::size_t later = k; later < jobs.size(); ++later) {
                outcomes[later].status = "interrupted";
            }
            break;
        } catch (const std::bad_alloc&) {
            outcome.status = "not enough memory for its references";
            diagnostics::report(err, "refused", os::joinPath(jobs[k].directory, jobs[k].fileName), outcome.status);
            status = std::max<int>(status, kRatiosRefused);
            progress.done += referencesEach;
            continue;
        }
        outcome.analysed = true;
        const engine::Ratios& r = outcome.ratios;
        if (r.cappedLattices > 0) {
            err << diagnostics::program() << ": "
                << diagnostics::shown(os::joinPath(jobs[k].directory, jobs[k].fileName)) << ": " << r.cappedLattices
                << " of " << study.engine.latticeReferences << " lattices met the cap of " << engine::kTrialsPerSwap
                << " trials a swap short of " << study.engine.latticeSwapsPerEdge << " swaps an edge ("
                << shortestNumber(r.latticeSwapsPerEdge) << " made); taken as ordered as swaps make them"
                << std::endl;
        }
        outcome.verdicts = engine::ratiosVerdicts(r, study.engine, loaded.densityReached);
        outcome.status = outcome.verdicts.network;
        if (r.cappedReferences > 0) {
            // Too rigid for its swaps: the references are less random than asked.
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
        const std::string into = study.outputDir.value_or(jobs[k].directory);
        RatioFileSet set;
        set.lambdaGamma = r.components == 1;
        set.omega = set.lambdaGamma && study.engine.latticeReferences > 0;
        set.efficiency = study.engine.efficiency;
        if (!set.lambdaGamma && !study.noFiles) {
            outcome.status += setAsideEarlierPathFiles(jobs[k], into, err);
        }
        // The references are written with the other files or not at all: a
        // network whose references could not be written keeps its earlier
        // files whole, as any that fails.
        const bool referencesMade =
            !study.referencesFile || referencesFileContent(jobs[k], into, prepared, outcome.ratios, loaded.labels,
                                                           *study.referencesFile, set, err);
        outcome.ratios.references = {};
        if (!referencesMade ||
            (!study.noFiles && !writeRatioFiles(jobs[k], into, outcome.ratios, set, outcome.status, err))) {
            outcome.status = "not written";
            status = std::max<int>(status, kRatiosNotWritten);
        } else {
            if (!study.noFiles) {
                setAsideUnwrittenKinds(jobs[k], into, set, study.referencesFile, err);
            }
            ++finished;
        }
    }
    StudyDone done;
    done.rows = jobs.size();
    done.ok = static_cast<std::size_t>(
        std::count_if(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.status == "ok"; }));
    done.written = study.noFiles ? 0 : finished;
    finishProgress(progress, done, err);
    os::stopOnInterrupt(nullptr);
    if (!study.read.variable.empty() && !anyMatFile && !jobs.empty()) {
        err << diagnostics::program() << ": option '--variable' did nothing: no graph file read was a .mat file"
            << std::endl;
    }
    if (stop.load()) {
        err << diagnostics::program() << ": interrupted: " << finished << " of " << jobs.size()
            << (study.sweep.values.empty() ? " networks" : " networks and values") << " computed"
            << (study.noFiles ? "" : " and their files written")
            << (study.tablePath ? "; the table marks the others interrupted" : "") << std::endl;
    }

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
