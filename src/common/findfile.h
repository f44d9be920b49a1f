// The platform's find-first/find-next file search, as the directory reader
// uses it. On Windows these are the real Win32 calls; elsewhere a small layer
// over the POSIX directory functions gives them the same meaning.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace dirreader {

#ifdef _WIN32
constexpr std::uint32_t kMaxPath = MAX_PATH;
constexpr char kSeparator = '\\';
constexpr std::uint32_t kAttributeDirectory = FILE_ATTRIBUTE_DIRECTORY;
constexpr std::uint32_t kAttributeDevice = FILE_ATTRIBUTE_DEVICE;
#else
// Windows' MAX_PATH, kept so that paths are limited alike on every platform.
constexpr std::uint32_t kMaxPath = 260;
constexpr char kSeparator = '/';
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeDevice = 0x40;
#endif

// Names are UTF-8 inside the tool. A Windows name of up to MAX_PATH UTF-16
// units takes up to three bytes a unit in UTF-8.
constexpr std::uint32_t kMaxName = 3 * kMaxPath;

// A path's length as the platform limits it: UTF-16 units on Windows (a
// character of four UTF-8 bytes is two units, any other one), UTF-8 bytes
// elsewhere.
inline std::uint32_t pathLength(const char* utf8) {
    std::uint32_t length = 0;
    for (const char* c = utf8; *c != '\0'; ++c) {
#ifdef _WIN32
        const auto byte = static_cast<unsigned char>(*c);
        length += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 2 : 1;
#else
        ++length;
#endif
    }
    return length;
}

// One entry found, as WIN32_FIND_DATA gives it, with the name in UTF-8.
struct FindData {
    std::uint32_t dwFileAttributes;
    char cFileName[kMaxName];
};

// A search handle; kInvalidSearch (Windows' INVALID_HANDLE_VALUE) when none.
using SearchHandle = std::intptr_t;
constexpr SearchHandle kInvalidSearch = -1;

// The four calls, behind function pointers so that a test can watch them.
struct FindApi {
    // Writes the full path of name into buffer (bufferSize bytes) and returns
    // its length; returns the size it would need when it does not fit, and 0
    // when the name cannot be resolved. Lengths count UTF-8 bytes.
    std::uint32_t (*fullPathName)(const char* name, std::uint32_t bufferSize, char* buffer);
    // Starts a search and fills data with the first entry found.
    SearchHandle (*findFirst)(const char* pattern, FindData* data);
    // Fills data with the next entry; false at the end or on an error.
    bool (*findNext)(SearchHandle search, FindData* data);
    bool (*findClose)(SearchHandle search);
    // Why the last findFirst or findNext failed, as an errno value; 0 when
    // findNext found the end of the listing.
    int (*lastErrno)();
};

const FindApi& systemFindApi();

// The system's own code for the reader's last failure on this thread, where
// it had one and it is what errnoValue was mapped from (Windows' error codes,
// whose texts say more than errno's); 0 otherwise, and always on POSIX.
std::uint32_t lastSystemError(int errnoValue);

// Forgets it, when a failure is about to come from the reader itself.
void clearSystemError();

}  // namespace dirreader
