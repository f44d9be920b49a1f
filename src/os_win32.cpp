/*
 * Reads disk files and replaces a file's content as a whole on Windows. A replacement is written
 * to a temporary beside the target and then renamed over it, so the old content stays in place
 * until the rename. While that goes on, the temporary's path is shared with a console control
 * handler, which acts only once guardProcess has installed it. An error text is fetched right
 * after the call that failed, before another call can change the last error.
 */
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "os.h"

namespace smallworld::os {
namespace {

// The temporary being written, for the console control handler, which runs
// on a thread of its own.
char pendingTemporary[MAX_PATH * 4];
volatile LONG hasPendingTemporary = 0;

BOOL WINAPI removeTemporaryOnControl(DWORD) {
    if (hasPendingTemporary != 0) {
        ::DeleteFileA(pendingTemporary);
    }
    return FALSE;  // the default handler then ends the process
}

// The path is copied with its terminator before the flag is raised, so the handler does not see
// half a name. A path that does not fit with its terminator is not remembered, and the flag stays
// as it was.
void rememberTemporary(const std::string& path) {
    if (path.size() < sizeof pendingTemporary) {
        std::memcpy(pendingTemporary, path.c_str(), path.size() + 1);
        ::InterlockedExchange(&hasPendingTemporary, 1);
    }
}

void forgetTemporary() {
    ::InterlockedExchange(&hasPendingTemporary, 0);
}

HANDLE toHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// WriteFile counts in 32 bits, so content goes out in pieces of at most 1 GiB: 2.5 GiB takes
// writes of 1, 1 and 0.5. The view advances by what was written, not by what was asked, so a short
// write is continued.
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

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// CREATE_NEW refuses a name that exists, so no other file is overwritten; a taken name leads to
// the next number. Any other failure returns at once, with the last error still set for
// replaceFile to report.
HANDLE createTemporary(const std::string& path, std::string& temporaryPath) {
    static unsigned counter = 0;  // the tool has one thread
    static const std::string processId = std::to_string(::GetCurrentProcessId());
    const std::string prefix = directoryOf(path) + ".smallworld-" + processId + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = prefix + std::to_string(counter++) + ".tmp";
        const HANDLE file = ::CreateFileA(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::string errnoText(int code) {
    std::string text = std::strerror(code);
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// The code is read before anything else can change it. Ending dots, blanks and line breaks go, so
// the text fits inside a message; a code without a text becomes, for example, "error 1234".
std::string lastErrorText() {
    const DWORD code = ::GetLastError();
    char buffer[512];
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, buffer, sizeof buffer, nullptr);
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' ||
                          buffer[length - 1] == ' ' || buffer[length - 1] == '.')) {
        --length;
    }
    if (length == 0) {
        return "error " + std::to_string(code);
    }
    return std::string(buffer, length);
}

bool openRegularFile(const std::string& path, InputFile& file, std::string& reason) {
    const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = lastErrorText();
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

// Returns the bytes read, 0 at the end of the file and -1 on failure. One call reads at most 1
// GiB, so a smaller count than asked for is not yet the end.
std::ptrdiff_t readFile(InputFile& file, char* buffer, std::size_t size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD count = 0;
    if (!::ReadFile(toHandle(file.handle), buffer, chunk, &count, nullptr)) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
}

void closeFile(InputFile& file) {
    ::CloseHandle(toHandle(file.handle));
    file.handle = -1;
}

ReplaceOutcome replaceFile(const std::string& path, std::string_view content) {
    ReplaceOutcome outcome{false, {}, {}, {}};
    std::string temporaryPath;
    const HANDLE file = createTemporary(path, temporaryPath);
    if (file == INVALID_HANDLE_VALUE) {
        outcome.reason = lastErrorText();
        return outcome;
    }
    rememberTemporary(temporaryPath);
    bool done = writeAll(file, content);
    if (!done) {
        outcome.reason = lastErrorText();
    }
    // The file was opened without sharing, so it must be closed before the rename. A failed close
    // counts as a failed write, but does not replace an earlier reason.
    if (!::CloseHandle(file) && done) {
        outcome.reason = lastErrorText();
        done = false;
    }
    if (done &&
        ::MoveFileExA(temporaryPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
        outcome.reason = lastErrorText();
        done = false;
    }
    // A temporary that is already gone needs no mention; one that can't be deleted is named to the
    // caller.
    if (!done && !::DeleteFileA(temporaryPath.c_str()) &&
        ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        outcome.strayTemporary = temporaryPath;
        outcome.strayReason = lastErrorText();
    }
    forgetTemporary();
    outcome.written = done;
    return outcome;
}

void guardProcess() {
    // Windows gives a new file a handle of its own, never a standard one;
    // only the interrupts need a handler.
    ::SetConsoleCtrlHandler(removeTemporaryOnControl, TRUE);
}

}  // namespace smallworld::os
