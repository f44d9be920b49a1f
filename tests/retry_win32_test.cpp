// The Windows program's decision to try a result file's replacement again.
#include "common/retry_win32.h"

#include <gtest/gtest.h>

using smallworld::os::renameWorthRetrying;

TEST(RenameRetry, OnlyWhatWaitingCanMend) {
    struct Case {
        const char* what;
        DWORD error;
        DWORD attributes;
        bool retried;
    };
    const Case cases[] = {
        {"held by another program", ERROR_SHARING_VIOLATION, FILE_ATTRIBUTE_NORMAL, true},
        {"being deleted by a scanner", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_ARCHIVE, true},
        {"read-only", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, false},
        {"a directory in the way", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY, false},
        {"gone meanwhile", ERROR_ACCESS_DENIED, INVALID_FILE_ATTRIBUTES, true},
        {"a full disk", ERROR_DISK_FULL, FILE_ATTRIBUTE_NORMAL, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renameWorthRetrying(c.error, c.attributes), c.retried) << c.what;
    }
}
