// The find-first/find-next search: the Win32 calls themselves.
#include <cerrno>

#include "dirreader/findfile.h"

namespace dirreader {
namespace {

std::uint32_t win32FullPathName(const char* name, std::uint32_t bufferSize, char* buffer) {
    // The result is the length without the terminating null when the path fits, the size needed
    // with that null when it does not, and 0 on failure.
    return ::GetFullPathNameA(name, bufferSize, buffer, nullptr);
}

SearchHandle win32FindFirst(const char* pattern, FindData* data) {
    const HANDLE handle = ::FindFirstFileA(pattern, data);
    // FindFirstFileA signals failure with INVALID_HANDLE_VALUE, not null, so a null test would
    // miss it.
    if (handle == INVALID_HANDLE_VALUE) {
        return kInvalidSearch;
    }
    return reinterpret_cast<SearchHandle>(handle);
}

bool win32FindNext(SearchHandle search, FindData* data) {
    // False means the end of the listing or a failure; only the thread's last error tells them
    // apart, and win32LastErrno gives 0 for the end.
    return ::FindNextFileA(reinterpret_cast<HANDLE>(search), data) != 0;
}

bool win32FindClose(SearchHandle search) {
    // The reason a search ended stays the thread's last error.
    const DWORD reason = ::GetLastError();
    const bool closed = ::FindClose(reinterpret_cast<HANDLE>(search)) != 0;
    ::SetLastError(reason);
    return closed;
}

// Reads the last error of the calling thread, so it must run before another Win32 call replaces
// it.
int win32LastErrno() {
    switch (::GetLastError()) {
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

}  // namespace

const FindApi& systemFindApi() {
    static const FindApi api{win32FullPathName, win32FindFirst, win32FindNext, win32FindClose,
                               win32LastErrno};
    return api;
}

}  // namespace dirreader
