// What the tool needs of the operating system beyond the directory listing:
// the path separator, reading a small input file, and replacing a result file
// whole. One file per platform stands behind it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smallworld::os {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr bool kWindows = true;
#else
constexpr char kPathSeparator = '/';
constexpr bool kWindows = false;
#endif

// The directory as typed, the separator, then the name: nothing is added,
// removed or normalised, so "dir/" gives "dir//name". On Windows a bare drive
// ("C:") names that drive's current directory, so "C:name" is in it.
inline std::string joinPath(const std::string& directory, const std::string& name) {
    const bool bareDrive = kWindows && directory.size() == 2 && directory[1] == ':';
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path += directory;
    // cppcheck-suppress knownConditionTrueFalse ; a bare drive exists on Windows only
    if (!bareDrive) {
        path += kPathSeparator;
    }
    path += name;
    return path;
}

// The arguments in UTF-8, the program's name first. On Windows they come
// from the wide command line, and a trailing '"' is removed: no Windows name
// holds one, and it is what the C runtime leaves of "C:\my data\".
std::vector<std::string> commandLine(int argc, char** argv);

// The data-directory arguments argv[first] to argv[argc - 1] as the program
// takes them. On Windows, where no shell expands wildcards, an argument of
// commandLine() that was not quoted and whose last component holds * or ?
// stands for the directories it matches, in byte order of their names; one
// that matches none stays as typed. Elsewhere the shell has done this: the
// arguments are themselves.
std::vector<std::string> directoryArguments(int first, int argc, char** argv);

// The system's text for its last error on this thread (strerror, or
// FormatMessage on Windows), without a final period or line end: the reason
// that the tool's diagnostics give.
std::string lastErrorText();

// The C library's text for an errno value, likewise trimmed.
std::string errnoText(int code);

// The text for a failure of the directory reader that left errno at code:
// the system's own text where it had one (Windows: "The directory name is
// invalid" rather than errno's), else errnoText(code).
std::string directoryErrorText(int code);

// A directory that files are opened and replaced in. On POSIX it is an open
// descriptor, and names are looked up from it without walking the path again;
// on Windows, or where it could not be opened, it is the path, joined to each
// name.
struct Directory {
    std::intptr_t handle;
    std::string path;
};

// The working directory: names are paths as typed.
Directory workingDirectory();

// The directory at path. One that cannot be opened (gone since its listing)
// is reached by its path, where its files then fail as they would.
Directory openDirectory(const std::string& path);

void closeDirectory(Directory& directory);

struct InputFile {
    std::intptr_t handle;
    std::uint64_t size;  // as found when opened
};

// Opens a regular file for reading. Fails, without blocking, for anything
// else: a missing file, a directory, a FIFO, a device or a socket; reason
// then says why.
bool openRegularFile(const Directory& directory, const std::string& name, InputFile& file,
                     std::string& reason);

// Reads up to size bytes; returns the count, 0 at the end, -1 on an error
// (lastErrorText() then says why).
std::ptrdiff_t readFile(InputFile& file, char* buffer, std::size_t size);

void closeFile(InputFile& file);

struct ReplaceOutcome {
    bool written;
    std::string reason;           // why the file was not written
    std::string strayTemporary;   // the name of a temporary that could not be removed
    std::string strayReason;      // and why
};

// Writes content to a new file beside name in directory and renames it over
// name, so that name holds either its old content or all of the new one; an
// existing file keeps its permission bits. The temporary is removed on
// failure, and also when the process is interrupted (see guardProcess).
// Safe to call from several threads at once.
ReplaceOutcome replaceFile(const Directory& directory, const std::string& name, std::string_view content);

// A file's new content written in full beside it, not yet in its place, so
// that several files can be written before any of them is replaced. Until
// it is committed or discarded, an interrupt removes it as any temporary.
struct PendingTemporary;
struct StagedFile {
    std::string name;           // the file it is to replace
    std::string temporaryName;  // as the platform reaches it
    std::string shownName;      // the temporary's name beside name
    PendingTemporary* pending = nullptr;
};

// Writes content to a new temporary beside name; written false (with the
// reason, and nothing left staged) when it could not be.
ReplaceOutcome stageFile(const Directory& directory, const std::string& name, std::string_view content,
                         StagedFile& staged);

// Renames a staged file over its name (an existing file keeps its
// permission bits or attributes); false with the reason, the file still
// staged.
bool commitFile(const Directory& directory, StagedFile& staged, std::string& reason);

// Removes a staged file's temporary; false, with the reason, when it stays.
bool discardFile(const Directory& directory, StagedFile& staged, std::string& reason);

// Removes the file name in directory; false with the system's reason.
bool removeFile(const Directory& directory, const std::string& name, std::string& reason);

// Makes the directory path (its parent must be there); false with the
// system's reason, also when something of that name is there.
bool makeDirectory(const std::string& path, std::string& reason);

// Gives a file a new name in the same directory, never replacing a file of
// that name (which makes it fail, with reason).
bool renameToNew(const Directory& directory, const std::string& name, const std::string& newName, std::string& reason);

// Whether the names a and b in directory are one file: on a file system that
// ignores letter case, "A.txt" and "a.txt" are.
bool sameFile(const Directory& directory, const std::string& a, const std::string& b);

// What a path given for output names.
enum class OutputKind {
    File,       // a regular file or none yet: replaced whole
    Directory,  // no place for a file
    Stream,     // a FIFO or a device: written straight into
};

// The kind of path; for a file, target is the path with symbolic links
// followed to the file they name, so that a link stays a link when its file
// is replaced.
OutputKind outputKind(const std::string& path, std::string& target);

// Writes content straight into the stream at path; false with reason when it
// fails.
bool writeStream(const std::string& path, std::string_view content, std::string& reason);

// Whether standard error is a terminal (a console on Windows), where a
// progress line may be shown.
bool standardErrorIsTerminal();

// Prepares the process for its run: the standard streams are open, so that
// no file the tool opens takes their place (a stream found closed stays
// unusable for writing); writing to a pipe nobody reads, or past a file-size
// limit, fails instead of ending the process before its result files are
// written; and an interrupt (SIGINT, SIGTERM, SIGHUP; Ctrl+C, Ctrl+Break or a
// closed console) removes the temporary being written before the process
// ends as the interrupt would have ended it.
void guardProcess();

// From now on a first interrupt (SIGINT, SIGTERM, SIGHUP; Ctrl+C or
// Ctrl+Break) sets *stop and returns, so that the run can end itself and
// keep what it finished; a second one, or a closed console, ends the
// process as guardProcess's handler does. interrupted() tells whether one
// came; endAsInterrupted() then ends the process as that interrupt would
// have (the caller sees the usual status of the signal).
void stopOnInterrupt(std::atomic<bool>* stop);
bool interrupted();
[[noreturn]] void endAsInterrupted();

// Temporaries that can be in flight at once with their interrupt clean-up:
// no more threads than this write at the same time.
constexpr std::size_t kTemporarySlots = 64;

// The time the calling thread has spent inside this seam's file calls, to
// tell waiting on a file system from computing or from being held off a
// busy CPU.
std::chrono::nanoseconds threadFileTime();

// How many more descriptors the process may open (a large number where the
// limit is far away), so that helper threads do not run it out.
std::size_t freeDescriptors();

// The CPUs this process may run on: its affinity (what taskset, a Slurm
// job's cgroup or Windows' process affinity give it), at least 1.
unsigned usableCores();

// For the helper threads of overlapped file work: interrupts go to the main
// thread, whose handler then cleans up after every thread.
void holdInterruptsInThisThread();

}  // namespace smallworld::os
