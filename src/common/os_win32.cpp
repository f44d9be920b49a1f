#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "common/console_win32.h"
#include "common/findfile.h"
#include "common/filecalltime.h"
#include "common/os.h"
#include "common/retry_win32.h"
#include "common/utf8_win32.h"

namespace smallworld::os {
namespace {

using dirreader::toUtf8;
using dirreader::toWide;

// The temporaries being written, for the console control handler, which
// runs on a thread of its own: a slot is claimed (1) while its path is filled
// in, creating (3) while the file is being created, armed (2) while the file
// is ours, and freed (0) after the rename or the removal.
enum : int { kFree = 0, kClaimed = 1, kArmed = 2, kCreating = 3 };
}  // namespace

struct PendingTemporary {
    std::atomic<int> state;
    wchar_t path[4096];
};

namespace {

PendingTemporary pendingTemporaries[kTemporarySlots];

// Set by the handler: no new temporary is created after it.
std::atomic<int> ending{0};

// Where a run ends itself at Ctrl+C or Ctrl+Break: the flag it watches,
// and whether one came.
std::atomic<std::atomic<bool>*> stopFlag{nullptr};
std::atomic<int> stopEvent{0};

BOOL WINAPI removeTemporariesOnControl(DWORD event) {
    std::atomic<bool>* const stop = stopFlag.load();
    int none = 0;
    // A closed console, a log-off or a shut-down leave no time to finish.
    if (stop != nullptr && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) &&
        stopEvent.compare_exchange_strong(none, 1)) {
        stop->store(true);  // the run ends itself, and keeps what it finished
        return TRUE;
    }
    ending.store(1);
    for (PendingTemporary& pending : pendingTemporaries) {
        while (pending.state.load() == kCreating) {
            ::Sleep(0);  // a thread is inside its CreateFileW: it ends in a moment
        }
        if (pending.state.load() == kArmed) {
            ::DeleteFileW(pending.path);
        }
    }
    return FALSE;  // the default handler then ends the process
}

PendingTemporary* claimTemporary(const std::wstring& path) {
    if (path.size() >= sizeof pendingTemporaries[0].path / sizeof(wchar_t)) {
        return nullptr;
    }
    for (PendingTemporary& pending : pendingTemporaries) {
        int free = kFree;
        if (pending.state.compare_exchange_strong(free, kClaimed)) {
            std::wmemcpy(pending.path, path.c_str(), path.size() + 1);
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

// A name in directory, as Windows opens it. A directory given with its
// trailing separator ("\\?\C:\data\d1\") is joined without a second one:
// the console shows the path as typed, but a \\?\ path forgives no empty
// component.
// A path beyond MAX_PATH units is given to the calls as a full path with
// the \\?\ prefix, which Windows takes at any length, long-path setting
// or not.
std::wstring widePath(const Directory& directory, const std::string& name) {
    std::wstring path;
    if (directory.path.empty()) {
        path = toWide(name.c_str());
    } else {
        const char last = directory.path.back();
        path = toWide((last == '\\' || last == '/' ? directory.path + name : joinPath(directory.path, name)).c_str());
    }
    if (path.compare(0, 4, L"\\\\?\\") == 0) {
        return path;
    }
    // The limit is the full path's: a relative one is measured from the
    // working directory (a string operation, no call to the file system).
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0 || needed <= MAX_PATH) {
        return path;
    }
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
    if (length == 0 || length >= needed) {
        return path;
    }
    full.resize(length);
    return full.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
}

HANDLE toHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool writeAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr)) {
            return false;
        }
        content.remove_prefix(written);
    }
    return true;
}

// Up to the last separator, or the drive of a drive-relative path ("C:").
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

HANDLE createTemporary(const Directory& directory, const std::string& name, std::string& temporaryName,
                       std::wstring& temporaryPath, PendingTemporary*& pending) {
    static std::atomic<unsigned> counter{0};
    static const std::string processId = std::to_string(::GetCurrentProcessId());
    const std::string prefix = directoryOf(name) + ".smallworld-" + processId + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = prefix + std::to_string(counter++) + ".tmp";
        temporaryPath = widePath(directory, temporaryName);
        pending = claimTemporary(temporaryPath);
        if (ending.load() != 0) {
            // The process is ending: this thread makes no new file.
            freeTemporary(pending);
            ::Sleep(INFINITE);
        }
        const HANDLE file = ::CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD reason = ::GetLastError();
        if (pending != nullptr) {
            pending->state.store(file != INVALID_HANDLE_VALUE ? kArmed : kFree);  // a name taken is not ours
        }
        if (file != INVALID_HANDLE_VALUE) {
            return file;
        }
        pending = nullptr;
        ::SetLastError(reason);
        if (reason != ERROR_FILE_EXISTS) {
            return INVALID_HANDLE_VALUE;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Another program (a virus scanner, the search indexer) may hold the result
// file open for a moment: the rename is tried again for about a second when
// that is what its failure may mean (renameWorthRetrying).
bool moveOver(const std::wstring& from, const std::wstring& to) {
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
            return true;
        }
        const DWORD reason = ::GetLastError();
        if (!renameWorthRetrying(reason, ::GetFileAttributesW(to.c_str())) || attempt == 20) {
            ::SetLastError(reason);
            return false;
        }
        ::Sleep(50);
        ::SetLastError(reason);
    }
}

// Attributes of a file being replaced that its replacement keeps: hidden,
// system, archive, not indexed (read-only stops the replacement before).
void keepAttributes(const std::wstring& temporaryPath, const std::wstring& target) {
    const DWORD existing = ::GetFileAttributesW(target.c_str());
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0 && (existing & kKept) != 0) {
        ::SetFileAttributesW(temporaryPath.c_str(), existing & kKept);
    }
}

UINT consoleCodePage = 0;

void restoreConsoleCodePage() {
    ::SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

std::size_t freeDescriptors() {
    return 1 << 16;  // handles have no per-process limit that a user sets
}

unsigned usableCores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        unsigned count = 0;
        for (DWORD_PTR bits = process; bits != 0; bits &= bits - 1) {
            ++count;
        }
        return count;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return std::max<unsigned>(1, info.dwNumberOfProcessors);
}

void holdInterruptsInThisThread() {
    // Console control events come on a thread of their own.
}

namespace {

// Which arguments of the command line had a quote of their own, so that
// "derivatives\*" stays as typed, as the C runtime's wildcard expansion
// leaves it.
std::vector<bool> quotedArguments;

// Splits a command line as the C runtime does (2n backslashes and a quote:
// n backslashes, the quote toggles; 2n+1: n and a literal quote; "" inside
// quotes: a literal quote) and tells, per argument, whether it had quotes.
std::vector<std::pair<std::wstring, bool>> splitCommandLine(const wchar_t* line) {
    std::vector<std::pair<std::wstring, bool>> arguments;
    const wchar_t* p = line;
    // The program's name: up to the closing quote, or the first blank.
    if (*p == L'"') {
        for (++p; *p != L'\0' && *p != L'"'; ++p) {
        }
        p += *p == L'"' ? 1 : 0;
    } else {
        for (; *p != L'\0' && *p != L' ' && *p != L'\t'; ++p) {
        }
    }
    arguments.emplace_back(std::wstring(), false);
    for (;;) {
        while (*p == L' ' || *p == L'\t') {
            ++p;
        }
        if (*p == L'\0') {
            break;
        }
        std::wstring argument;
        bool quoted = false;
        bool inQuotes = false;
        while (*p != L'\0' && (inQuotes || (*p != L' ' && *p != L'\t'))) {
            if (*p == L'\\') {
                std::size_t slashes = 0;
                for (; *p == L'\\'; ++p) {
                    ++slashes;
                }
                if (*p == L'"') {
                    argument.append(slashes / 2, L'\\');
                    if (slashes % 2 == 1) {
                        argument += L'"';
                        ++p;
                    }
                } else {
                    argument.append(slashes, L'\\');
                }
            } else if (*p == L'"') {
                quoted = true;
                if (inQuotes && p[1] == L'"') {
                    argument += L'"';
                    p += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++p;
                }
            } else {
                argument += *p++;
            }
        }
        arguments.emplace_back(argument, quoted);
    }
    return arguments;
}

}  // namespace

std::vector<std::string> commandLine(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    // Quotes are known only where this split agrees with the system's;
    // elsewhere every argument counts as quoted and none is expanded.
    const std::vector<std::pair<std::wstring, bool>> split = splitCommandLine(::GetCommandLineW());
    const bool agreed = split.size() == static_cast<std::size_t>(count);
    std::vector<std::string> arguments;
    quotedArguments.assign(static_cast<std::size_t>(count), true);
    for (int k = 0; k < count; ++k) {
        const auto index = static_cast<std::size_t>(k);
        if (k > 0 && agreed && split[index].first == wide[k]) {
            quotedArguments[index] = split[index].second;
        }
        arguments.push_back(toUtf8(wide[k]));
        if (k > 0 && arguments.back().size() > 1 && arguments.back().back() == '"') {
            arguments.back().pop_back();
        }
    }
    ::LocalFree(wide);
    return arguments;
}

namespace {

std::vector<std::string> expandDirectoryArgument(const std::string& argument, std::size_t index) {
    const std::size_t lastSeparator = argument.find_last_of("\\/:");
    const std::size_t nameStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    if (index >= quotedArguments.size() || quotedArguments[index] ||
        argument.find_first_of("*?", nameStart) == std::string::npos ||
        argument.find_first_of("*?") < nameStart) {
        return {argument};
    }
    std::vector<std::string> matched;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(toWide(argument.c_str()).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." && name != L"..") {
                matched.push_back(argument.substr(0, nameStart) + toUtf8(found.cFileName));
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    if (matched.empty()) {
        return {argument};
    }
    std::sort(matched.begin(), matched.end());
    return matched;
}

}  // namespace

std::vector<std::string> directoryArguments(int first, int argc, char** argv) {
    std::vector<std::string> directories;
    for (int k = first; k < argc; ++k) {
        const std::vector<std::string> expanded = expandDirectoryArgument(argv[k], static_cast<std::size_t>(k));
        directories.insert(directories.end(), expanded.begin(), expanded.end());
    }
    return directories;
}

std::string errnoText(int code) {
    std::string text = std::strerror(code);
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

namespace {

// FormatMessage's text for a Windows error code, trimmed like errno's.
std::string systemText(DWORD code) {
    wchar_t buffer[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, buffer, 512, nullptr);
    while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r' ||
                          buffer[length - 1] == L' ' || buffer[length - 1] == L'.')) {
        --length;
    }
    if (length == 0) {
        return "error " + std::to_string(code);
    }
    buffer[length] = L'\0';
    return toUtf8(buffer);
}

}  // namespace

std::string lastErrorText() {
    return systemText(::GetLastError());
}

std::string directoryErrorText(int code) {
    const DWORD system = dirreader::lastSystemError(code);
    return system != 0 ? systemText(system) : errnoText(code);
}

Directory workingDirectory() {
    return Directory{-1, std::string()};
}

Directory openDirectory(const std::string& path) {
    const TimedFileCall timed;
    return Directory{-1, path};
}

void closeDirectory(Directory&) {}

bool openRegularFile(const Directory& directory, const std::string& name, InputFile& file,
                     std::string& reason) {
    const TimedFileCall timed;
    // A stage still writing the file may hold it without sharing: it is
    // tried again for about a second, as a result file is.
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0;; ++attempt) {
        handle = ::CreateFileW(widePath(directory, name).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_SHARING_VIOLATION || attempt == 20) {
            break;
        }
        ::Sleep(50);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A directory cannot be opened as a file: say so, not "access denied".
        const DWORD attributes = ::GetFileAttributesW(widePath(directory, name).c_str());
        const bool isDirectory = code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                                 (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        reason = isDirectory ? errnoText(EISDIR) : systemText(code);
        return false;
    }
    LARGE_INTEGER size{};
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        ::CloseHandle(handle);
        return false;
    }
    if (!::GetFileSizeEx(handle, &size)) {
        reason = lastErrorText();
        ::CloseHandle(handle);
        return false;
    }
    file.handle = reinterpret_cast<std::intptr_t>(handle);
    file.size = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

std::ptrdiff_t readFile(InputFile& file, char* buffer, std::size_t size) {
    const TimedFileCall timed;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD count = 0;
    if (!::ReadFile(toHandle(file.handle), buffer, chunk, &count, nullptr)) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
}

void closeFile(InputFile& file) {
    const TimedFileCall timed;
    ::CloseHandle(toHandle(file.handle));
    file.handle = -1;
}

ReplaceOutcome stageFile(const Directory& directory, const std::string& name, std::string_view content,
                         StagedFile& staged) {
    const TimedFileCall timed;
    ReplaceOutcome outcome{false, {}, {}, {}};
    staged = StagedFile{name, {}, {}, nullptr};
    std::wstring temporaryPath;
    const HANDLE file = createTemporary(directory, name, staged.temporaryName, temporaryPath, staged.pending);
    if (file == INVALID_HANDLE_VALUE) {
        outcome.reason = lastErrorText();
        return outcome;
    }
    staged.shownName = staged.temporaryName;
    bool done = writeAll(file, content);
    if (!done) {
        outcome.reason = lastErrorText();
    }
    if (!::CloseHandle(file) && done) {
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
    const std::wstring temporaryPath = widePath(directory, staged.temporaryName);
    const std::wstring target = widePath(directory, staged.name);
    keepAttributes(temporaryPath, target);
    if (!moveOver(temporaryPath, target)) {
        reason = lastErrorText();
        return false;
    }
    freeTemporary(staged.pending);
    staged.pending = nullptr;
    return true;
}

bool discardFile(const Directory& directory, StagedFile& staged, std::string& reason) {
    const TimedFileCall timed;
    const bool removed = ::DeleteFileW(widePath(directory, staged.temporaryName).c_str()) ||
                         ::GetLastError() == ERROR_FILE_NOT_FOUND;
    if (!removed) {
        reason = lastErrorText();
    }
    freeTemporary(staged.pending);
    staged.pending = nullptr;
    return removed;
}

namespace {

// A handle to what path names, for its identity or kind only; it follows
// links.
HANDLE openToInspect(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool fileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle = openToInspect(path);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    return known;
}

}  // namespace

bool removeFile(const Directory& directory, const std::string& name, std::string& reason) {
    const TimedFileCall timed;
    if (!::DeleteFileW(widePath(directory, name).c_str())) {
        reason = lastErrorText();
        return false;
    }
    return true;
}

bool makeDirectory(const std::string& path, std::string& reason) {
    const TimedFileCall timed;
    if (!::CreateDirectoryW(toWide(path.c_str()).c_str(), nullptr)) {
        reason = lastErrorText();
        return false;
    }
    return true;
}

bool renameToNew(const Directory& directory, const std::string& name, const std::string& newName, std::string& reason) {
    const TimedFileCall timed;
    // Without MOVEFILE_REPLACE_EXISTING an existing newName makes it fail.
    if (!::MoveFileExW(widePath(directory, name).c_str(), widePath(directory, newName).c_str(), 0)) {
        reason = lastErrorText();
        return false;
    }
    return true;
}

bool sameFile(const Directory& directory, const std::string& a, const std::string& b) {
    const TimedFileCall timed;
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return fileIdentity(widePath(directory, a), first) && fileIdentity(widePath(directory, b), second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

OutputKind outputKind(const std::string& path, std::string& target) {
    target = path;
    const std::wstring wide = toWide(path.c_str());
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return OutputKind::Directory;
    }
    const HANDLE handle = openToInspect(wide);
    if (handle == INVALID_HANDLE_VALUE) {
        return OutputKind::File;
    }
    OutputKind kind = OutputKind::File;
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        kind = OutputKind::Stream;  // NUL, CON, a named pipe
    } else if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A symbolic link: the file it names is replaced, the link stays.
        std::wstring named(32768, L'\0');
        const DWORD length = ::GetFinalPathNameByHandleW(handle, &named[0], 32768, FILE_NAME_NORMALIZED);
        if (length > 0 && length < 32768) {
            named.resize(length);
            target = toUtf8(named.c_str());
        }
    }
    ::CloseHandle(handle);
    return kind;
}

bool writeStream(const std::string& path, std::string_view content, std::string& reason) {
    const HANDLE handle = ::CreateFileW(toWide(path.c_str()).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = lastErrorText();
        return false;
    }
    bool done = writeAll(handle, content);
    if (!done) {
        reason = lastErrorText();
    }
    if (!::CloseHandle(handle) && done) {
        reason = lastErrorText();
        done = false;
    }
    return done;
}

bool standardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void stopOnInterrupt(std::atomic<bool>* stop) {
    stopFlag.store(stop);
}

bool interrupted() {
    return stopEvent.load() != 0;
}

void endAsInterrupted() {
    ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

void guardProcess() {
    // Windows gives a new file a handle of its own, never a standard one;
    // the interrupts need a handler, and a console shows the UTF-8 text:
    // written in UTF-16 where a standard stream is a console, and with the
    // console's code page switched to UTF-8 for anything else.
    ::SetConsoleCtrlHandler(removeTemporariesOnControl, TRUE);
    static ConsoleBuffer* consoleOut = nullptr;
    static ConsoleBuffer* consoleErr = nullptr;
    DWORD mode = 0;
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (consoleOut == nullptr && ::GetConsoleMode(out, &mode)) {
        consoleOut = new ConsoleBuffer(out);  // for the whole run
        std::cout.flush();
        std::cout.rdbuf(consoleOut);
    }
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (consoleErr == nullptr && ::GetConsoleMode(err, &mode)) {
        consoleErr = new ConsoleBuffer(err);
        std::cerr.flush();
        std::cerr.rdbuf(consoleErr);
    }
    consoleCodePage = ::GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(restoreConsoleCodePage);
    }
}

}  // namespace smallworld::os
