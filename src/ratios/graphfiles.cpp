/*
 * Turns data directories into the jobs a study runs. A listing first collects the names that end
 * in the suffix, then reads just enough of each file to tell a .npy stack, split into a job per
 * slice, from a file that stays one job. The shard is applied after that split, so slices of one
 * stack can fall in different shards. File bytes come through one piecewise reader that opens the
 * file anew at each call, so no descriptor is held between reads. A sweep then multiplies the
 * finished jobs by its values.
 */
#include "ratios/graphfiles.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <cerrno>
#include <functional>

#include "common/diagnostics.h"
#include "common/dirreader.h"
#include "common/os.h"
#include "graphio/npyfile.h"

namespace smallworld::ratios {

// The names are captured by value, so the returned function may outlive the arguments. It returns
// false only when opening or reading fails: a take that stops early still gives true, and a caller
// that cares must record why it stopped.
graphio::ReadPieces filePieces(const std::string& directory, const std::string& name) {
    return [directory, name](const std::function<bool(std::string_view)>& take, std::string& reason) {
        os::Directory dir = directory.empty() ? os::workingDirectory() : os::openDirectory(directory);
        os::InputFile file{};
        const bool opened = os::openRegularFile(dir, name, file, reason);
        os::closeDirectory(dir);
        if (!opened) {
            return false;
        }
        // Each piece is a view into this buffer and the next read overwrites it, so take must copy
        // what it keeps.
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const std::ptrdiff_t count = os::readFile(file, buffer.data(), buffer.size());
            if (count < 0) {
                // Taken before the close, which could replace the system's last error.
                reason = os::lastErrorText();
                os::closeFile(file);
                return false;
            }
            // A count of 0 is the end of the file; an empty file succeeds without a call to take.
            if (count == 0 || !take(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
                break;
            }
        }
        os::closeFile(file);
        return true;
    };
}

std::optional<std::uint64_t> fileSize(const std::string& directory, const std::string& name) {
    os::Directory dir = directory.empty() ? os::workingDirectory() : os::openDirectory(directory);
    os::InputFile file{};
    std::string reason;
    const bool opened = os::openRegularFile(dir, name, file, reason);
    os::closeDirectory(dir);
    if (!opened) {
        return std::nullopt;
    }
    const std::uint64_t size = file.size;
    os::closeFile(file);
    return size;
}

bool readWholeFile(const std::string& directory, const std::string& name, std::string& bytes, std::string& reason) {
    bytes.clear();
    // After a failed read, bytes still holds the pieces that came before it.
    return filePieces(directory, name)(
        [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        },
        reason);
}

bool listGraphFiles(const std::string& directory, const std::string& suffix, const Shard& shard,
                    std::vector<GraphJob>& jobs, std::size_t& files, std::ostream& err, std::string* otherSuffix) {
    dirreader::DirStream* stream = dirreader::opendir(directory.c_str());
    if (stream == nullptr) {
        diagnostics::cantOpen(err, directory, os::directoryErrorText(errno));
        return false;
    }
    std::vector<GraphJob> matched;
    // The suffixes that would find arrays where none ends in suffix, the
    // graph files' own first.
    const char* const arrays[] = {"_graph.npy", "_graph.mat", ".npy", ".mat"};
    // The index of the best suffix met so far, one past the end for none. It only falls: "a.npy"
    // sets 2, a later "b_graph.mat" sets 1, and the plain endings are then no longer tried.
    std::size_t nearest = std::size(arrays);
    const auto endsIn = [](const std::string& name, std::string_view end) {
        return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    // A null entry means either the end or an error, and only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    while (const dirreader::DirEntry* entry = dirreader::readdir(stream)) {
        const std::string name(entry->d_name, static_cast<std::size_t>(entry->d_namlen));
        for (std::size_t k = 0; k < nearest; ++k) {
            if (endsIn(name, arrays[k])) {
                nearest = k;
            }
        }
        if (endsIn(name, suffix)) {
            const std::string network = name.substr(0, name.size() - suffix.size());
            matched.push_back(GraphJob{directory, name, network, std::nullopt, network, {}, 0});
        }
        errno = 0;
    }
    // Saved before closedir can change it.
    const int listError = errno;
    dirreader::closedir(stream);
    if (listError != 0) {
        diagnostics::cantList(err, directory, os::directoryErrorText(listError));
        return false;
    }
    // Counted before the shard is applied, so a shard that gets no network is not reported as a
    // directory without graph files.
    files += matched.size();
    if (otherSuffix != nullptr) {
        *otherSuffix = matched.empty() && nearest < std::size(arrays) ? arrays[nearest] : "";
    }
    std::vector<GraphJob> found;
    for (GraphJob& job : matched) {
        // A .npy stack: a network a slice.
        std::string head;
        std::string reason;
        filePieces(directory, job.fileName)(
            [&](std::string_view piece) {
                // The cut keeps head within 65536 bytes, and reading stops once it is full, so the
                // subtraction cannot wrap.
                head.append(piece.substr(0, std::min<std::size_t>(piece.size(), 65536 - head.size())));
                return head.size() < 65536 && !graphio::parseNpyHeader(head).complete;
            },
            reason);
        const graphio::NpyHeader npy = head.compare(0, graphio::kNpyMagic.size(), graphio::kNpyMagic) == 0 ? graphio::parseNpyHeader(head) : graphio::NpyHeader{};
        // A stack whose file is not the size its header promises is one
        // job, refused as it is read, not a slice for each promised matrix.
        const std::optional<std::uint64_t> size = npy.ok && npy.slices > 0 ? fileSize(directory, job.fileName)
                                                                            : std::nullopt;
        if (npy.ok && npy.slices > 0 && size && graphio::npyExtentProblem(npy, *size).empty()) {
            // The width is that of the last number: 12 slices end at 11, so they run from 00 to 11
            // and sort by name in numeric order.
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
    // Only this directory's jobs are sorted; those already in jobs keep their places.
    jobs.insert(jobs.end(), found.begin(), found.end());
    return true;
}

// Network "s01" with the names 0.10 and 0.20 under a density rule gives the stems
// "s01_density-0.10" and "s01_density-0.20". Names and values are read by the same index, so each
// value needs its name. Without values the result is empty, which is why runStudy calls this only
// for a sweep.
std::vector<GraphJob> sweepJobs(const std::vector<GraphJob>& networks, const StudySettings& study) {
    const std::string kind = study.read.rule.kind == graphio::EdgeRule::Kind::Density ? "_density-" : "_threshold-";
    std::vector<GraphJob> swept;
    for (const GraphJob& job : networks) {
        for (std::size_t v = 0; v < study.sweep.values.size(); ++v) {
            GraphJob one = job;
            one.valueName = study.sweep.names[v];
            one.value = study.sweep.values[v];
            one.stem = job.network + kind + one.valueName;
            swept.push_back(std::move(one));
        }
    }
    return swept;
}

}  // namespace smallworld::ratios
