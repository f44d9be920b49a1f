// A library the fault tests preload into the tool (LD_PRELOAD): it makes one
// chosen system call fail, or raises a signal in it, as a failing disk, a
// vanished share or a user's Ctrl+C would. SMALLWORLD_FAULT holds the faults,
// separated by ',', each "call:action:n[:text]": the n-th call of that kind
// (counting only calls whose path holds text, and for read and write only
// those on descriptors above 2) fails with the errno named by action, or
// raises SIGTERM first ("SIGTERM"), or, for readdir, creates the file named
// by text first and then lists on ("create"). "open", "rename" and "unlink"
// take their *at forms too. "thread" fails pthread_create from its n-th call
// on, as a process or memory limit would; "close" counts only descriptors
// that were written to; action "SIGHUP" raises SIGHUP. SMALLWORLD_CASEFOLD=SUFFIX makes names ending
// in SUFFIX, in any case, one file whatever their case, as a file system that
// ignores case would (for renames and status look-ups).
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

struct Fault {
    std::string call;
    std::string action;
    int nth = 0;
    std::string text;
    std::atomic<int> seen{0};
};

std::deque<Fault>& faults() {
    static std::deque<Fault> all = [] {
        std::deque<Fault> parsed;
        const char* faultList = std::getenv("SMALLWORLD_FAULT");
        std::string rest = faultList != nullptr ? faultList : "";
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            std::string one = rest.substr(0, comma);
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
            std::vector<std::string> fields;
            for (std::size_t colon; (colon = one.find(':')) != std::string::npos && fields.size() < 3;) {
                fields.push_back(one.substr(0, colon));
                one = one.substr(colon + 1);
            }
            fields.push_back(one);
            if (fields.size() >= 3) {
                parsed.emplace_back();
                Fault& fault = parsed.back();
                fault.call = fields[0];
                fault.action = fields[1];
                fault.nth = std::atoi(fields[2].c_str());
                fault.text = fields.size() > 3 ? fields[3] : "";
            }
        }
        return parsed;
    }();
    return all;
}

int errnoNamed(const std::string& name) {
    const std::pair<const char*, int> known[] = {{"EIO", EIO},       {"EACCES", EACCES}, {"EROFS", EROFS},
                                                 {"EXDEV", EXDEV},   {"EBUSY", EBUSY},   {"EMFILE", EMFILE},
                                                 {"ENOSPC", ENOSPC}, {"EPERM", EPERM},
                                                 {"EAGAIN", EAGAIN}, {"EDQUOT", EDQUOT}};
    for (const auto& [text, code] : known) {
        if (name == text) {
            return code;
        }
    }
    return 0;
}

// The action due on this call, or null.
const Fault* due(const char* call, const char* path) {
    for (Fault& fault : faults()) {
        if (fault.call == call && (path == nullptr || std::strstr(path, fault.text.c_str()) != nullptr) &&
            ++fault.seen == fault.nth) {
            return &fault;
        }
    }
    return nullptr;
}

// Applies the fault: true when the call must fail (errno set).
bool strike(const Fault* fault) {
    if (fault == nullptr) {
        return false;
    }
    if (fault->action == "SIGTERM" || fault->action == "SIGHUP") {
        // To the process, as a user's kill or a closed terminal sends it.
        ::kill(::getpid(), fault->action == "SIGTERM" ? SIGTERM : SIGHUP);
        return false;
    }
    if (fault->action == "create") {
        const int fd = ::creat(fault->text.c_str(), 0644);
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    errno = errnoNamed(fault->action);
    return true;
}

// The name as a file system that ignores case but keeps it would find it:
// an existing entry whose name differs only in case stands for it.
std::string folded(int directory, const char* path) {
    static const char* suffix = std::getenv("SMALLWORLD_CASEFOLD");
    const std::string given = path;
    if (suffix == nullptr || given.size() < std::strlen(suffix) ||
        ::strcasecmp(given.c_str() + given.size() - std::strlen(suffix), suffix) != 0) {
        return given;
    }
    const std::size_t slash = given.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : given.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
    const int fd = ::openat(directory, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    std::string found = given;
    while (listing != nullptr) {
        const struct dirent* entry = ::readdir(listing);
        if (entry == nullptr) {
            break;
        }
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = (slash == std::string::npos ? "" : parent) + entry->d_name;
            break;
        }
    }
    if (listing != nullptr) {
        ::closedir(listing);
    }
    return found;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

struct dirent* readdir(DIR* dir) {
    static const auto real = next<struct dirent* (*)(DIR*)>("readdir");
    if (strike(due("readdir", nullptr))) {
        return nullptr;
    }
    return real(dir);
}

int open(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (strike(due("open", path))) {
        return -1;
    }
    return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (strike(due("open", path))) {
        return -1;
    }
    return real(directory, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
    static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    if (fd > 2 && strike(due("read", nullptr))) {
        return -1;
    }
    return real(fd, buffer, size);
}

// Descriptors written to, for the close faults.
std::atomic<bool> writtenTo[4096];

ssize_t write(int fd, const void* buffer, size_t size) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2 && strike(due("write", nullptr))) {
        return -1;
    }
    if (fd > 2 && fd < 4096) {
        writtenTo[fd] = true;
    }
    return real(fd, buffer, size);
}

int fstat(int fd, struct stat* info) {
    static const auto real = next<int (*)(int, struct stat*)>("fstat");
    if (fd > 2 && strike(due("fstat", nullptr))) {
        return -1;
    }
    return real(fd, info);
}

int close(int fd) {
    static const auto real = next<int (*)(int)>("close");
    if (fd > 2 && fd < 4096 && writtenTo[fd].exchange(false) && strike(due("close", nullptr))) {
        const int reason = errno;
        real(fd);  // the descriptor is gone, as after a failed close
        errno = reason;
        return -1;
    }
    return real(fd);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    static const auto real =
        next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
    static std::atomic<bool> limitReached{false};
    if (limitReached || strike(due("thread", nullptr))) {
        limitReached = true;
        return EAGAIN;
    }
    return real(thread, attributes, start, argument);
}

int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (strike(due("rename", from))) {
        return -1;
    }
    return real(from, to);
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if (strike(due("rename", from))) {
        return -1;
    }
    return real(fromDirectory, from, toDirectory, folded(toDirectory, to).c_str());
}

int fstatat(int directory, const char* path, struct stat* info, int flags) {
    static const auto real = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    return real(directory, folded(directory, path).c_str(), info, flags);
}

int fstatat64(int directory, const char* path, struct stat64* info, int flags) {
    static const auto real = next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
    return real(directory, folded(directory, path).c_str(), info, flags);
}

int unlinkat(int directory, const char* path, int flags) {
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    if (strike(due("unlink", path))) {
        return -1;
    }
    return real(directory, path, flags);
}

int unlink(const char* path) {
    static const auto real = next<int (*)(const char*)>("unlink");
    if (strike(due("unlink", path))) {
        return -1;
    }
    return real(path);
}

}  // extern "C"
