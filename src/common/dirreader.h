// Lists the entries of one directory with the POSIX directory operations,
// built on the platform's find-first/find-next search. The names live in a
// namespace of their own so they never meet the C library's.
#pragma once

#include <cstdint>

#include "common/findfile.h"

namespace dirreader {

// File-type codes of d_type.
constexpr std::int32_t kTypeDevice = 0x2000;
constexpr std::int32_t kTypeDirectory = 0x4000;
constexpr std::int32_t kTypeRegular = 0x8000;

struct DirEntry {
    char d_name[kMaxName + 1];  // UTF-8
    std::int32_t d_namlen;
    std::int32_t d_type;
};

struct DirStream {
    DirEntry entry;  // first member: readdir hands out a pointer to it
    FindData findData;
    std::int32_t cachedEntry;  // 1 while findData holds an entry not yet delivered
    SearchHandle search;
    char pattern[kMaxName + 2];  // full path, a separator and "*"
    const FindApi* api;
};

// Opens the directory name (relative or absolute). Returns null with errno
// set when it cannot: ENAMETOOLONG, ENOMEM, or the search's own reason
// (ENOENT, ENOTDIR, EACCES, ...).
DirStream* opendir(const char* name, const FindApi& api = systemFindApi());

// The next entry, "." and ".." included, in the platform's order; null at the
// end and ever after. Like POSIX readdir, errno is left alone at the end and
// set on a failure (EBADF for a null stream): a caller that tells the two
// apart sets errno to 0 before the call. The entry is overwritten by the next
// call and gone after closedir.
DirEntry* readdir(DirStream* stream);

int closedir(DirStream* stream);

}  // namespace dirreader
