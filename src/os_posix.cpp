#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "os.h"

namespace smallworld::os {
namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary being written, for the interrupt handler: a fixed buffer,
// changed only while the interrupts are blocked, so the handler reads it
// whole and allocates nothing.
char pendingTemporary[4096];
volatile std::sig_atomic_t hasPendingTemporary = 0;

extern "C" void removeTemporaryAndEnd(int signalNumber) {
    if (hasPendingTemporary != 0) {
        ::unlink(pendingTemporary);
    }
    // The default action then ends the process, so the caller sees the
    // usual status of that signal.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// Holds the interrupts back while the temporary comes into being or goes,
// so that the handler never misses one nor removes a file not ours.
struct InterruptsHeld {
    sigset_t previous{};
    InterruptsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signalNumber : kInterrupts) {
            sigaddset(&held, signalNumber);
        }
        ::sigprocmask(SIG_BLOCK, &held, &previous);
    }
    ~InterruptsHeld() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

void rememberTemporary(const std::string& path) {
    if (path.size() < sizeof pendingTemporary) {
        std::memcpy(pendingTemporary, path.c_str(), path.size() + 1);
        hasPendingTemporary = 1;
    }
}

void forgetTemporary() {
    hasPendingTemporary = 0;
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

// Creates a new file of our own beside path; -1 when none can be made.
int createTemporary(const std::string& path, std::string& temporaryPath) {
    static unsigned counter = 0;  // the tool has one thread
    static const std::string processId = std::to_string(::getpid());
    const std::string prefix = directoryOf(path) + ".smallworld-" + processId + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = prefix + std::to_string(counter++) + ".tmp";
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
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
void keepPermissions(const std::string& path, int fd) {
    struct ::stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        (existing.st_mode & 0777) != newFileMode()) {
        ::fchmod(fd, existing.st_mode & 0777);
    }
}

}  // namespace

std::vector<std::string> commandLine(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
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

bool openRegularFile(const std::string& path, InputFile& file, std::string& reason) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = lastErrorText();
        return false;
    }
    struct ::stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? errnoText(EISDIR) : "not a regular file";
        ::close(fd);
        return false;
    }
    file.handle = fd;
    file.size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

std::ptrdiff_t readFile(InputFile& file, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(static_cast<int>(file.handle), buffer, size);
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

void closeFile(InputFile& file) {
    ::close(static_cast<int>(file.handle));
    file.handle = -1;
}

ReplaceOutcome replaceFile(const std::string& path, std::string_view content) {
    ReplaceOutcome outcome{false, {}, {}, {}};
    std::string temporaryPath;
    int fd = -1;
    {
        const InterruptsHeld held;
        fd = createTemporary(path, temporaryPath);
        if (fd < 0) {
            outcome.reason = lastErrorText();
            return outcome;
        }
        rememberTemporary(temporaryPath);
    }
    keepPermissions(path, fd);
    bool done = writeAll(fd, content);
    if (!done) {
        outcome.reason = lastErrorText();
    }
    if (::close(fd) != 0 && done) {
        outcome.reason = lastErrorText();
        done = false;
    }
    const InterruptsHeld held;
    if (done && ::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        outcome.reason = lastErrorText();
        done = false;
    }
    if (!done && ::unlink(temporaryPath.c_str()) != 0 && errno != ENOENT) {
        outcome.strayTemporary = temporaryPath;
        outcome.strayReason = lastErrorText();
    }
    forgetTemporary();
    outcome.written = done;
    return outcome;
}

void guardProcess() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    struct ::sigaction cleanUp {};
    cleanUp.sa_handler = removeTemporaryAndEnd;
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
