// The find-first/find-next search: the Win32 calls themselves.
#include <algorithm>
#include <cerrno>
#include <string>

#include "common/findfile.h"
#include "common/utf8_win32.h"

namespace dirreader {
namespace {

// The wide calls, so that every name Windows can hold is found as it is:
// the narrow ones replace what the ANSI code page lacks with '?' or with a
// look-alike.
std::uint32_t win32FullPathName(const char* name, std::uint32_t bufferSize, char* buffer) {
    const std::wstring wideName = toWide(name);
    if (wideName.empty()) {
        return 0;
    }
    wchar_t wideFull[32768];
    const DWORD length = ::GetFullPathNameW(wideName.c_str(), 32768, wideFull, nullptr);
    if (length == 0 || length >= 32768) {
        return 0;
    }
    const std::string full = toUtf8(wideFull);
    const auto fullLength = static_cast<std::uint32_t>(full.size());
    if (fullLength + 1 > bufferSize) {
        return fullLength + 1;
    }
    full.copy(buffer, full.size());
    buffer[full.size()] = '\0';
    return fullLength;
}

void copyFound(const WIN32_FIND_DATAW& found, FindData* data) {
    data->dwFileAttributes = found.dwFileAttributes;
    const std::string name = toUtf8(found.cFileName);
    const std::size_t length = std::min<std::size_t>(name.size(), kMaxName - 1);
    name.copy(data->cFileName, length);
    data->cFileName[length] = '\0';
}

SearchHandle win32FindFirst(const char* pattern, FindData* data) {
    WIN32_FIND_DATAW found{};
    const HANDLE handle = ::FindFirstFileW(toWide(pattern).c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) {
        return kInvalidSearch;
    }
    copyFound(found, data);
    return reinterpret_cast<SearchHandle>(handle);
}

bool win32FindNext(SearchHandle search, FindData* data) {
    WIN32_FIND_DATAW found{};
    if (!::FindNextFileW(reinterpret_cast<HANDLE>(search), &found)) {
        return false;
    }
    copyFound(found, data);
    return true;
}

bool win32FindClose(SearchHandle search) {
    // The reason a search ended stays the thread's last error.
    const DWORD reason = ::GetLastError();
    const bool closed = ::FindClose(reinterpret_cast<HANDLE>(search)) != 0;
    ::SetLastError(reason);
    return closed;
}

// The last failure's Windows code and the errno it was mapped to.
thread_local DWORD lastCode = 0;
thread_local int lastMapped = 0;

int mapToErrno(DWORD code) {
    switch (code) {
    case ERROR_NO_MORE_FILES:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

int win32LastErrno() {
    lastCode = ::GetLastError();
    lastMapped = mapToErrno(lastCode);
    return lastMapped;
}

}  // namespace

std::uint32_t lastSystemError(int errnoValue) {
    return errnoValue != 0 && errnoValue == lastMapped ? lastCode : 0;
}

void clearSystemError() {
    lastCode = 0;
    lastMapped = 0;
}

const FindApi& systemFindApi() {
    static const FindApi api{win32FullPathName, win32FindFirst, win32FindNext, win32FindClose,
                               win32LastErrno};
    return api;
}

}  // namespace dirreader
