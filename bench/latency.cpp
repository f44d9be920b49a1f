// A network file system in miniature, for the benchmarks: preloaded into a
// program (LD_PRELOAD), it adds a fixed delay, SMALLWORLD_LATENCY_MS (1 ms
// unless set), to each file-system call the program makes on files and
// directories, sleeping in the calling thread as a round trip to a server
// would: open, openat, read and write on descriptors other than 0 to 2 and
// their close, fstat, stat, lstat, fstatat, rename, renameat, unlink,
// unlinkat, opendir, and each directory read (one a 400 entries, about what
// one getdents call of glibc's 32 KiB buffer brings).
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <ctime>

namespace {

void roundTrip() {
    static const long nanoseconds = [] {
        const char* text = std::getenv("SMALLWORLD_LATENCY_MS");
        const double milliseconds = text != nullptr ? std::atof(text) : 1.0;
        return static_cast<long>(milliseconds * 1e6);
    }();
    timespec delay{nanoseconds / 1000000000, nanoseconds % 1000000000};
    const int saved = errno;
    while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
    }
    errno = saved;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t modeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    roundTrip();
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    roundTrip();
    return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    roundTrip();
    return real(directory, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
    static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    if (fd > 2) {
        roundTrip();
    }
    return real(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2) {
        roundTrip();
    }
    return real(fd, buffer, size);
}

int close(int fd) {
    static const auto real = next<int (*)(int)>("close");
    if (fd > 2) {
        roundTrip();
    }
    return real(fd);
}

int fstat(int fd, struct stat* info) {
    static const auto real = next<int (*)(int, struct stat*)>("fstat");
    roundTrip();
    return real(fd, info);
}

int stat(const char* path, struct stat* info) {
    static const auto real = next<int (*)(const char*, struct stat*)>("stat");
    roundTrip();
    return real(path, info);
}

int lstat(const char* path, struct stat* info) {
    static const auto real = next<int (*)(const char*, struct stat*)>("lstat");
    roundTrip();
    return real(path, info);
}

int fstatat(int directory, const char* path, struct stat* info, int flags) {
    static const auto real = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    roundTrip();
    return real(directory, path, info, flags);
}

int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    roundTrip();
    return real(from, to);
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    roundTrip();
    return real(fromDirectory, from, toDirectory, to);
}

int unlink(const char* path) {
    static const auto real = next<int (*)(const char*)>("unlink");
    roundTrip();
    return real(path);
}

int unlinkat(int directory, const char* path, int flags) {
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    roundTrip();
    return real(directory, path, flags);
}

DIR* opendir(const char* path) {
    static const auto real = next<DIR* (*)(const char*)>("opendir");
    roundTrip();
    return real(path);
}

struct dirent* readdir(DIR* directory) {
    static const auto real = next<struct dirent* (*)(DIR*)>("readdir");
    static thread_local unsigned entries = 0;
    if (entries++ % 400 == 0) {
        roundTrip();
    }
    return real(directory);
}

}  // extern "C"
