#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "common/filecalltime.h"
#include "common/os.h"

namespace smallworld::os {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The temporaries being written, for the interrupt handler: fixed slots
// that it reads without allocating. A slot is claimed (1) while its name is
// filled in, creating (3) while the file is being created, and armed (2)
// while the file is ours; it is freed (0) after the rename or the removal.
enum : int { kFree = 0, kClaimed = 1, kArmed = 2, kCreating = 3 };
}  // namespace

struct PendingTemporary {
    std::atomic<int> state;
    int directory;
    char name[4096];
};

namespace {

PendingTemporary pendingTemporaries[kTemporarySlots];
static_assert(std::atomic<int>::is_always_lock_free, "the interrupt handler reads the slots");

// Set by the interrupt handler: no new temporary is created after it.
std::atomic<int> ending{0};

// Where a run ends itself at an interrupt: the flag it watches, and the
// first interrupt's signal.
std::atomic<std::atomic<bool>*> stopFlag{nullptr};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free, "the interrupt handler reads the flag");

// The handler runs on the main thread only (the other threads hold the
// interrupts back), and never while that thread creates a temporary itself.
extern "C" void removeTemporariesAndEnd(int signalNumber) {
    std::atomic<bool>* const stop = stopFlag.load();
    int none = 0;
    if (stop != nullptr && stopSignal.compare_exchange_strong(none, signalNumber)) {
        stop->store(true);  // the run ends itself, and keeps what it finished
        return;
    }
    ending.store(1);
    for (PendingTemporary& pending : pendingTemporaries) {
        while (pending.state.load() == kCreating) {
            // Another thread is inside its open: it ends in a moment.
        }
        if (pending.state.load() == kArmed) {
            ::unlinkat(pending.directory, pending.name, 0);
        }
    }
    // The default action then ends the process, so the caller sees the
    // usual status of that signal.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

void setInterruptsHeld(bool held, sigset_t* previous) {
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signalNumber : kInterrupts) {
        sigaddset(&interrupts, signalNumber);
    }
    ::pthread_sigmask(held ? SIG_BLOCK : SIG_SETMASK, held ? &interrupts : previous, held ? previous : nullptr);
}

// Claims a slot for name in directory and marks it creating; null when
// every slot is taken (the temporary then goes without the clean-up).
PendingTemporary* claimTemporary(int directory, const std::string& name) {
    if (name.size() >= sizeof pendingTemporaries[0].name) {
        return nullptr;
    }
    for (PendingTemporary& pending : pendingTemporaries) {
        int free = kFree;
        if (pending.state.compare_exchange_strong(free, kClaimed)) {
            pending.directory = directory;
            std::memcpy(pending.name, name.c_str(), name.size() + 1);
            pending.state.store(kCreating);
            return &pending;
        }
    }
    return nullptr;
}

void freeTemporary(PendingTemporary* pending) {
    if (pending != nullptr) {
        pending->state.store(kFree);
    }
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Another thread of the pool may close a descriptor in a moment: an open
// that finds none free waits for one a little before it fails.
template <typename Open>
int openWaitingForDescriptor(const Open& open) {
    for (int attempt = 0;; ++attempt) {
        const int fd = open();
        if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || attempt == 50) {
            return fd;
        }
        const int reason = errno;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        errno = reason;
    }
}

// Creates a new file of our own beside name, armed for the interrupt
// handler; -1 when none can be made.
int createTemporary(int directory, const std::string& name, std::string& temporaryName,
                    PendingTemporary*& pending) {
    static std::atomic<unsigned> counter{0};
    static const std::string processId = std::to_string(::getpid());
    const std::string prefix = directoryOf(name) + ".smallworld-" + processId + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = prefix + std::to_string(counter++) + ".tmp";
        sigset_t previous;
        setInterruptsHeld(true, &previous);
        pending = claimTemporary(directory, temporaryName);
        if (ending.load() != 0) {
            // The process is ending: this thread makes no new file.
            freeTemporary(pending);
            for (;;) {
                ::pause();
            }
        }
        const int fd = openWaitingForDescriptor([&] {
            return ::openat(directory, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        });
        const int reason = errno;
        if (pending != nullptr) {
            pending->state.store(fd >= 0 ? kArmed : kFree);  // a name taken is not ours
        }
        setInterruptsHeld(false, &previous);
        if (fd >= 0) {
            return fd;
        }
        pending = nullptr;
        errno = reason;
        if (reason != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// A name as the *at calls take it: from the descriptor, or joined to the
// path of a directory that has none.
std::string reachable(const Directory& directory, const std::string& name) {
    return directory.handle == AT_FDCWD && !directory.path.empty() ? joinPath(directory.path, name) : name;
}

// The permission bits a new file gets under the process's umask.
mode_t newFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// A result file that exists keeps its permission bits. Best effort: a file
// system that refuses the change still gets the result.
void keepPermissions(int directory, const std::string& name, int fd) {
    struct ::stat existing {};
    if (::fstatat(directory, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode) &&
        (existing.st_mode & 0777) != newFileMode()) {
        ::fchmod(fd, existing.st_mode & 0777);
    }
}

}  // namespace

std::size_t freeDescriptors() {
    // Counting the open ones is quick while the limit is low, and only then
    // does the count matter.
    constexpr rlim_t kFarAway = 1 << 16;
    struct ::rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kFarAway) {
        return kFarAway;
    }
    std::size_t free = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur; ++fd) {
        free += ::fcntl(static_cast<int>(fd), F_GETFD) == -1 ? 1 : 0;
    }
    return free;
}

unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void holdInterruptsInThisThread() {
    sigset_t previous;
    setInterruptsHeld(true, &previous);
}

std::vector<std::string> commandLine(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> directoryArguments(int first, int argc, char** argv) {
    return std::vector<std::string>(argv + first, argv + argc);
}

std::string errnoText(int code) {
    std::string text = std::strerror(code);
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

std::string lastErrorText() {
    return errnoText(errno);
}

std::string directoryErrorText(int code) {
    return errnoText(code);
}

Directory workingDirectory() {
    return Directory{AT_FDCWD, std::string()};
}

Directory openDirectory(const std::string& path) {
    const TimedFileCall timed;
#ifdef O_PATH
    const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    const int fd = ::open(path.c_str(), flags);
    return Directory{fd >= 0 ? fd : AT_FDCWD, path};
}

void closeDirectory(Directory& directory) {
    if (directory.handle != AT_FDCWD) {
        ::close(static_cast<int>(directory.handle));
    }
    directory = workingDirectory();
}

bool openRegularFile(const Directory& directory, const std::string& name, InputFile& file,
                     std::string& reason) {
    const TimedFileCall timed;
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = openWaitingForDescriptor([&] {
        return ::openat(static_cast<int>(directory.handle), reachable(directory, name).c_str(),
                        O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0) {
        reason = lastErrorText();
        return false;
    }
    struct ::stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = lastErrorText();
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? errnoText(EISDIR) : "not a regular file";
        ::close(fd);
        return false;
    }
    file.handle = fd;
    file.size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::ptrdiff_t readFile(InputFile& file, char* buffer, std::size_t size) {
    const TimedFileCall timed;
    for (;;) {
        const ssize_t count = ::read(static_cast<int>(file.handle), buffer, size);
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

void closeFile(InputFile& file) {
    const TimedFileCall timed;
    ::close(static_cast<int>(file.handle));
    file.handle = -1;
}

ReplaceOutcome stageFile(const Directory& directory, const std::string& name, std::string_view content,
                         StagedFile& staged) {
    const TimedFileCall timed;
    const int at = static_cast<int>(directory.handle);
    const std::string target = reachable(directory, name);
    ReplaceOutcome outcome{false, {}, {}, {}};
    staged = StagedFile{name, {}, {}, nullptr};
    const int fd = createTemporary(at, target, staged.temporaryName, staged.pending);
    if (fd < 0) {
        outcome.reason = lastErrorText();
        return outcome;
    }
    staged.shownName = staged.temporaryName.substr(target.size() - name.size());  // beside name
    keepPermissions(at, target, fd);
    bool done = writeAll(fd, content);
    if (!done) {
        outcome.reason = lastErrorText();
    }
    if (::close(fd) != 0 && done) {
        outcome.reason = lastErrorText();
        done = false;
    }
    if (!done && !discardFile(directory, staged, outcome.strayReason)) {
        outcome.strayTemporary = staged.shownName;
    }
    outcome.written = done;
    return outcome;
}

bool commitFile(const Directory& directory, StagedFile& staged, std::string& reason) {
    const TimedFileCall timed;
    const int at = static_cast<int>(directory.handle);
    if (::renameat(at, staged.temporaryName.c_str(), at, reachable(directory, staged.name).c_str()) != 0) {
        reason = lastErrorText();
        return false;
    }
    freeTemporary(staged.pending);
    staged.pending = nullptr;
    return true;
}

bool discardFile(const Directory& directory, StagedFile& staged, std::string& reason) {
    const TimedFileCall timed;
    const bool removed = ::unlinkat(static_cast<int>(directory.handle), staged.temporaryName.c_str(), 0) == 0 ||
                         errno == ENOENT;
    if (!removed) {
        reason = lastErrorText();
    }
    freeTemporary(staged.pending);
    staged.pending = nullptr;
    return removed;
}

bool removeFile(const Directory& directory, const std::string& name, std::string& reason) {
    const TimedFileCall timed;
    if (::unlinkat(static_cast<int>(directory.handle), reachable(directory, name).c_str(), 0) != 0) {
        reason = lastErrorText();
        return false;
    }
    return true;
}

bool makeDirectory(const std::string& path, std::string& reason) {
    const TimedFileCall timed;
    if (::mkdir(path.c_str(), 0777) != 0) {  // less the umask, as mkdir(1) makes it
        reason = lastErrorText();
        return false;
    }
    return true;
}

bool renameToNew(const Directory& directory, const std::string& name, const std::string& newName, std::string& reason) {
    const TimedFileCall timed;
    // A hard link fails where newName exists, so nothing is replaced; then
    // the old name goes. (renameat2's RENAME_NOREPLACE is Linux's alone.)
    const int at = static_cast<int>(directory.handle);
    const std::string from = reachable(directory, name);
    const std::string to = reachable(directory, newName);
    if (::linkat(at, from.c_str(), at, to.c_str(), 0) != 0) {
        // A file system without hard links: renamed where the name is free.
        struct ::stat existing {};
        const bool noLinks = errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS ||
                             errno == EMLINK;
        if (!noLinks || ::fstatat(at, to.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 ||
            ::renameat(at, from.c_str(), at, to.c_str()) != 0) {
            reason = noLinks && errno == 0 ? errnoText(EEXIST) : lastErrorText();
            return false;
        }
        return true;
    }
    if (::unlinkat(at, from.c_str(), 0) != 0) {
        reason = lastErrorText();
        ::unlinkat(at, to.c_str(), 0);
        return false;
    }
    return true;
}

bool sameFile(const Directory& directory, const std::string& a, const std::string& b) {
    const TimedFileCall timed;
    const int at = static_cast<int>(directory.handle);
    struct ::stat first {};
    struct ::stat second {};
    return ::fstatat(at, reachable(directory, a).c_str(), &first, 0) == 0 &&
           ::fstatat(at, reachable(directory, b).c_str(), &second, 0) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

OutputKind outputKind(const std::string& path, std::string& target) {
    target = path;
    struct ::stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return OutputKind::Directory;
        }
        if (!S_ISREG(info.st_mode)) {
            return OutputKind::Stream;
        }
    }
    // A link, even one whose file does not exist yet, names where to write.
    for (int hop = 0; hop < 40; ++hop) {
        char link[4096];
        const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof link) {
            break;
        }
        const std::string next(link, static_cast<std::size_t>(length));
        target = next[0] == '/' ? next : directoryOf(target) + next;
    }
    return OutputKind::File;
}

bool writeStream(const std::string& path, std::string_view content, std::string& reason) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = lastErrorText();
        return false;
    }
    bool done = writeAll(fd, content);
    if (!done) {
        reason = lastErrorText();
    }
    if (::close(fd) != 0 && done) {
        reason = lastErrorText();
        done = false;
    }
    return done;
}

void stopOnInterrupt(std::atomic<bool>* stop) {
    stopFlag.store(stop);
}

bool interrupted() {
    return stopSignal.load() != 0;
}

void endAsInterrupted() {
    const int signalNumber = stopSignal.load() != 0 ? stopSignal.load() : SIGINT;
    ::signal(signalNumber, SIG_DFL);
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &interrupts, nullptr);
    ::raise(signalNumber);
    // cppcheck-suppress unreachableCode ; raise returns where the signal is blocked or ignored
    ::_exit(128 + signalNumber);
}

bool standardErrorIsTerminal() {
    return ::isatty(2) == 1;
}

void guardProcess() {
    // The umask is read (by setting it and back) here, before any helper
    // thread could create a file while it is 0.
    newFileMode();
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    struct ::sigaction cleanUp {};
    cleanUp.sa_handler = removeTemporariesAndEnd;
    sigemptyset(&cleanUp.sa_mask);
    for (const int signalNumber : kInterrupts) {
        sigaddset(&cleanUp.sa_mask, signalNumber);
    }
    for (const int signalNumber : kInterrupts) {
        // An interrupt the caller chose to ignore (nohup) stays ignored.
        struct ::sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            ::sigaction(signalNumber, &cleanUp, nullptr);
        }
    }
    // A closed standard stream gets /dev/null opened the wrong way round in
    // its place: it keeps the number from a file the tool opens later, and
    // writing to it still fails.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int flags = fd == 0 ? O_WRONLY : O_RDONLY;
            const int opened = ::open("/dev/null", flags);
            if (opened >= 0 && opened != fd) {
                ::close(opened);
            }
        }
    }
}

}  // namespace smallworld::os
