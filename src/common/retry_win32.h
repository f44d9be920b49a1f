// When a failed replacement of a result file on Windows is worth trying
// again: apart from the calls, so that a test can decide cases that wine
// does not show (it does not enforce the read-only attribute on a rename).
#pragma once

#include <windows.h>

namespace smallworld::os {

// Another program may hold the file for a moment (a sharing violation, or
// access denied while a virus scanner has it open for deletion); a file whose
// read-only attribute is set, or a directory in the way, stays so.
inline bool renameWorthRetrying(DWORD error, DWORD targetAttributes) {
    if (error == ERROR_SHARING_VIOLATION) {
        return true;
    }
    if (error != ERROR_ACCESS_DENIED) {
        return false;
    }
    return targetAttributes == INVALID_FILE_ATTRIBUTES ||
           (targetAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

}  // namespace smallworld::os
