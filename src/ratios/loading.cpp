/*
 * Turns one job into a network ready for the engine, or into a reason why it has none. The job's
 * output name is tested first, then its file is read or taken from the caller's LastRead, the
 * graph for the job's value is cut from the candidates where there are any, and prepareGraph
 * finishes it. The caller passes the same LastRead from job to job, so jobs that share a file
 * should follow each other. Refusals come back in the result and are also told on err.
 */
#include "ratios/loading.h"

#include <new>

#include "common/diagnostics.h"
#include "common/os.h"
#include "engine/rules.h"
#include "graphio/analysis.h"
#include "graphio/matrixbuilder.h"
#include "ratios/remedies.h"

namespace smallworld::ratios {
namespace {

// The longest file name the file systems take: 255 bytes (Linux, macOS) or
// UTF-16 units (Windows).
constexpr std::size_t kLongestName = 255;

// Counts in the unit the platform's limit is set in: bytes, or on Windows the UTF-16 units that
// the UTF-8 name becomes.
std::size_t nameLength(const std::string& name) {
    if (!os::kWindows) {
        return name.size();
    }
    std::size_t units = 0;  // UTF-16 units of the UTF-8 name
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing, and a lead byte from 0xF0 up starts a
        // four-byte character, which takes a surrogate pair. So C3 A9 counts 0+1 = 1 unit and F0
        // 9F 98 80 counts 2.
        units += (byte & 0xC0) != 0x80 ? (byte >= 0xF0 ? 2 : 1) : 0;
    }
    return units;
}

}  // namespace

// The graph a job analyses as messages name it: its file, its slice of a
// stack, its value of a sweep.
std::string jobName(const GraphJob& job, const StudySettings& study) {
    // With slice 3 and the density 0.1 this gives "dir/a_graph.txt [3] at density 0.1".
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

Loaded loadNetwork(const GraphJob& job, const StudySettings& study, bool analysed, std::ostream& err, LastRead& last) {
    Loaded loaded;
    const std::string path = jobName(job, study);
    const bool sweep = !job.valueName.empty();
    const bool candidates = sweep || study.engine.weighted;  // the file read into candidates with their weights
    engine::Prepared& prepared = loaded.prepared;
    // Both output names must fit before any reference is made: a lambda
    // file that cannot be named would leave its gamma file alone.
    const std::size_t longest = nameLength(job.stem + "_lambda.txt");
    if (longest > kLongestName) {
        prepared.reason = "its lambda file's name would be " + std::to_string(longest) +
                          (os::kWindows ? " units" : " bytes") +
                          " long, more than a file name may be (" + std::to_string(kLongestName) + ")";
        diagnostics::report(err, "refused", path, prepared.reason);
        return loaded;
    }
    // A graph too large for the memory is that network's refusal, not the
    // end of the study.
    try {
        // Jobs without candidates read their file each time. In a sweep over 0.1 and 0.2, the job
        // for 0.1 reads and the one for 0.2 finds the file held.
        const bool fresh = !candidates || !last.holds(job);
        graphio::GraphRead read;
        if (fresh) {
            // Until the new read is stored, last matches no job, so a read that throws leaves
            // nothing to be reused by mistake.
            last.held = false;
            read = graphio::readGraph(filePieces(job.directory, job.fileName), study.read, job.slice,
                                      os::joinPath(job.directory, job.fileName),
                                      [&job] { return fileSize(job.directory, job.fileName); });
        }
        if (candidates && fresh) {
            // A failed read is stored too: the sweep's later values then get the same refusal
            // without opening the file again.
            last = LastRead{job.directory, job.fileName, job.slice, std::move(read), true};
        }
        // Both operands are lvalues of one type, so this binds to the graph read in place and
        // copies nothing.
        const graphio::GraphRead& held = candidates ? last.read : read;
        loaded.matFile = held.matFile;
        if (study.referencesFile && held.ok) {
            loaded.labels = held.labels;
        }
        if (fresh && analysed && held.ok && !held.note.empty()) {
            err << diagnostics::program() << ": " << diagnostics::shown(os::joinPath(job.directory, job.fileName))
                << ": " << held.note << std::endl;
        }
        if (!held.ok) {
            // In a sweep the message names the file without a value, since the failure holds for
            // all its values; the reason below is still set for every job.
            if (fresh) {  // once a file
                diagnostics::report(err, held.cantRead ? "can't read" : "refused",
                                    sweep ? os::joinPath(job.directory, job.fileName) : path, readRefusal(held));
            }
            prepared.reason = held.cantRead ? "can't read: " + held.reason : readRefusal(held);
            loaded.graphRefused = !held.cantRead;
            return loaded;
        }
        if (candidates) {
            const double value = sweep ? job.value : study.read.rule.value;
            if (study.read.rule.kind == graphio::EdgeRule::Kind::Density) {
                // Can only be tested now, as it depends on the node count. It refuses this value
                // alone; the held file still serves the others.
                if (const std::string problem = graphio::densityProblem(study.read.rule, last.read.nodes, value);
                    !problem.empty()) {
                    prepared.reason = problem;
                    diagnostics::report(err, "refused", path, prepared.reason);
                    loaded.graphRefused = true;
                    return loaded;
                }
            }
            read.graph = graphio::graphAtValue(last.read, study.read.rule, value, read.cutoffTies);
        }
        // Taken before the graph is moved away, for the message on dropped nodes.
        const std::uint32_t nodes = read.graph.nodes;
        loaded.cutoffTies = read.cutoffTies;
        const double asked = sweep ? job.value : study.read.rule.value;
        graphio::PreparedNetwork network =
            graphio::prepareGraph(std::move(read.graph), {study.read.rule, study.engine}, asked, refusalWords());
        loaded.densityReached = network.densityReached;
        if (!network.densityReached && analysed) {
            err << diagnostics::program() << ": " << diagnostics::shown(path) << ": its positive weights give "
                << network.edges << " of the " << network.densityAsked
                << " edges the density asks; analysed as it is, marked density not reached" << std::endl;
        }
        prepared = std::move(network.prepared);
        // Has to follow the move above, which replaces the whole of prepared, its reason included.
        prepared.reason = network.ok ? prepared.reason : network.refusal;
        loaded.graphRefused = !prepared.ok;
        if (!prepared.ok) {
            diagnostics::report(err, "refused", path, prepared.reason);
        } else if (analysed && prepared.droppedNodes > 0) {
            err << diagnostics::program() << ": " << diagnostics::shown(path) << ": its largest component analysed, "
                << prepared.droppedNodes << " of " << nodes << " nodes dropped" << std::endl;
        }
    } catch (const std::bad_alloc&) {
        // The failure may have struck while last was being filled, so the next job has to read its
        // file anew.
        last.held = false;
        prepared = engine::Prepared{};
        prepared.reason = "not enough memory to hold this graph";
        diagnostics::report(err, "refused", path, prepared.reason);
    }
    return loaded;
}

}  // namespace smallworld::ratios
