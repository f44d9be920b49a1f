/*
 * Checks the directory reader twice: against a scripted search, and against the platform's own.
 * For the scripted half, fakeApi hands opendir a set of functions that all work on the one global
 * fake, which holds the entries to deliver and counts the calls. The fixture resets that object
 * before each test, and a test then changes its entries, full path or failure point before it
 * opens a stream. The later tests leave the search functions out of the call and read real
 * temporary directories.
 */
#include "common/dirreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace dirreader;

namespace {

// A search that yields a fixed list of entries and counts the calls made.
struct FakeSearch {
    std::string fullPath = "C:\\data";
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    std::size_t position = 0;
    int fullPathCalls = 0;
    int findFirstCalls = 0;
    int findNextCalls = 0;
    int findCloseCalls = 0;
    std::string pattern;
    // Handed out by fakeLastErrno once position has reached failAt; it has no effect while failAt
    // keeps its default.
    int failure = 0;            // the errno of a failing findNext
    // The count includes the entry that find-first delivers. The default can't be reached by
    // position, so no failure occurs unless a test asks for one.
    std::size_t failAt = SIZE_MAX;  // entries delivered before it fails
};
// The fake functions take no argument that could carry state of their own, so they share this one
// object. A test must set it up before opendir, which already runs the first search.
FakeSearch fake;

// Delivers the entry at position and steps past it. The callers must make sure that one is left,
// since the index is not checked here.
void fill(FindData* data) {
    const auto& [name, attributes] = fake.entries[fake.position++];
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", name.c_str());
    data->dwFileAttributes = attributes;
}

// Returns the length without the terminator when the path fits, else the size needed with it.
// "C:\data" has 7 characters: a buffer of 8 gets the text and 7 comes back, a buffer of 7 stays
// untouched and 8 comes back. An empty path returns 0, which the reader must take as a failure.
std::uint32_t fakeFullPath(const char*, std::uint32_t size, char* buffer) {
    ++fake.fullPathCalls;
    const auto length = static_cast<std::uint32_t>(fake.fullPath.size());
    if (length + 1 > size) {
        return length + 1;
    }
    std::strcpy(buffer, fake.fullPath.c_str());
    return length;
}

// Starts each search from the first entry and delivers that entry at once, so position is 1 on
// success. An empty list stands for a search that finds nothing.
SearchHandle fakeFindFirst(const char* pattern, FindData* data) {
    ++fake.findFirstCalls;
    fake.pattern = pattern;
    fake.position = 0;
    if (fake.entries.empty()) {
        return kInvalidSearch;
    }
    fill(data);
    return 7;
}

bool fakeFindNext(SearchHandle, FindData* data) {
    ++fake.findNextCalls;
    // Tested before the end of the list, and position stays where it is, so that fakeLastErrno can
    // still tell which of the two reasons made this call return false.
    if (fake.position == fake.failAt) {
        return false;
    }
    if (fake.position == fake.entries.size()) {
        return false;
    }
    fill(data);
    return true;
}

bool fakeFindClose(SearchHandle) {
    ++fake.findCloseCalls;
    return true;
}

// A false from fakeFindNext means either the end or a failure, and only this value separates them:
// 0 at the end, the chosen errno at failAt. With no entries it explains the failed find-first as
// ENOENT.
int fakeLastErrno() {
    if (fake.position == fake.failAt) {
        return fake.failure;
    }
    return fake.entries.empty() ? ENOENT : 0;
}

const FindApi fakeApi{fakeFullPath, fakeFindFirst, fakeFindNext, fakeFindClose, fakeLastErrno};

class DirReaderFake : public ::testing::Test {
protected:
    void SetUp() override {
        // The object outlives each test, so counters, failure point and path are put back here
        // before the default listing is set.
        fake = FakeSearch{};
        fake.entries = {{".", kAttributeDirectory}, {"..", kAttributeDirectory}, {"a_lambda.txt", 0}};
    }
};

}  // namespace

TEST_F(DirReaderFake, FirstEntryComesFromTheFindFirstSearchWithoutAnotherCall) {
    DirStream* stream = opendir("data", fakeApi);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(fake.findFirstCalls, 1);

    // Find-first has already fetched ".", so the reader must hand out that stored entry before it
    // asks for the next; otherwise the first name would be lost.
    DirEntry* entry = readdir(stream);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->d_name, ".");
    EXPECT_EQ(fake.findNextCalls, 0);

    entry = readdir(stream);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->d_name, "..");
    EXPECT_EQ(fake.findNextCalls, 1);
    closedir(stream);
}

TEST_F(DirReaderFake, ExhaustedStreamStaysExhaustedAndClosesTheSearchOnce) {
    DirStream* stream = opendir("data", fakeApi);
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> names;
    while (DirEntry* entry = readdir(stream)) {
        names.emplace_back(entry->d_name);
        EXPECT_EQ(entry->d_namlen, static_cast<std::int32_t>(names.back().size()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a_lambda.txt"}));
    // The search is closed as soon as the end is met, before closedir is called.
    EXPECT_EQ(fake.findCloseCalls, 1);

    // By now find-next has been called three times: two calls delivered "..", and "a_lambda.txt",
    // the third found the end. Further reads must not touch the closed search.
    const int nextCallsAtEnd = fake.findNextCalls;
    EXPECT_EQ(readdir(stream), nullptr);
    EXPECT_EQ(readdir(stream), nullptr);
    EXPECT_EQ(fake.findNextCalls, nextCallsAtEnd);
    closedir(stream);
    EXPECT_EQ(fake.findCloseCalls, 1);
}

TEST_F(DirReaderFake, TellsTheEndOfTheListingFromAFailure) {
    // The end leaves errno alone; a failure part-way sets it.
    errno = 0;
    DirStream* stream = opendir("data", fakeApi);
    ASSERT_NE(stream, nullptr);
    while (readdir(stream) != nullptr) {
    }
    EXPECT_EQ(errno, 0);
    closedir(stream);

    // Find-first delivers ".", the first find-next delivers "..", and the second finds position at
    // 2 and fails.
    fake.failAt = 2;
    fake.failure = EIO;
    // The first stream has already counted one close; starting again from zero makes the check
    // below speak of the failed stream alone.
    fake.findCloseCalls = 0;
    stream = opendir("data", fakeApi);
    ASSERT_NE(stream, nullptr);
    std::vector<std::string> names;
    // Cleared after opendir, so that the value checked below comes from reading.
    errno = 0;
    while (DirEntry* entry = readdir(stream)) {
        names.emplace_back(entry->d_name);
    }
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(names, (std::vector<std::string>{".", ".."}));
    closedir(stream);
    EXPECT_EQ(fake.findCloseCalls, 1) << "the failed search is closed once";
}

// One entry is read and two remain, so the search is still open and closedir has to end it itself.
TEST_F(DirReaderFake, ClosingAnUnfinishedStreamEndsTheSearch) {
    DirStream* stream = opendir("data", fakeApi);
    ASSERT_NE(stream, nullptr);
    readdir(stream);
    closedir(stream);
    EXPECT_EQ(fake.findCloseCalls, 1);
}

TEST_F(DirReaderFake, WildcardFollowsTheFullPathWithASeparatorOnlyWhereNeeded) {
    const std::string sep(1, kSeparator);
    // The pattern is built from the full path, not from the typed "data". A separator goes in
    // unless the path already ends in one or in a colon: "C:" must become "C:*", because "C:\*"
    // would name the root instead of the drive's current directory.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\data", "C:\\data" + sep + "*"},
        {"C:" + sep, "C:" + sep + "*"},
        {"C:", "C:*"},
        {"/srv/data" + sep, "/srv/data" + sep + "*"},
    };
    for (const auto& [fullPath, pattern] : cases) {
        fake.fullPath = fullPath;
        DirStream* stream = opendir("data", fakeApi);
        ASSERT_NE(stream, nullptr) << fullPath;
        EXPECT_EQ(fake.pattern, pattern);
        closedir(stream);
    }
}

TEST_F(DirReaderFake, EntryTypesFollowTheAttributes) {
    // The first entry carries both bits, and device must win over directory. The second shows that
    // a name ending in .txt does not make a directory a regular file.
    fake.entries = {{"dev", kAttributeDevice | kAttributeDirectory},
                    {"sub_gamma.txt", kAttributeDirectory},
                    {"file", 0}};
    DirStream* stream = opendir("data", fakeApi);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readdir(stream)->d_type, kTypeDevice);
    EXPECT_EQ(readdir(stream)->d_type, kTypeDirectory);
    EXPECT_EQ(readdir(stream)->d_type, kTypeRegular);
    closedir(stream);
}

TEST_F(DirReaderFake, FailuresSetErrnoAndLeaveNoStream) {
    errno = 0;
    EXPECT_EQ(opendir(nullptr, fakeApi), nullptr);
    EXPECT_EQ(errno, ENOENT);

    // 256 characters is the longest name accepted; 257 is refused by its length alone, before the
    // full path is requested.
    const std::string longest(256, 'd');
    DirStream* stream = opendir(longest.c_str(), fakeApi);
    EXPECT_NE(stream, nullptr);
    closedir(stream);

    fake.fullPathCalls = 0;
    const std::string tooLong(257, 'd');
    EXPECT_EQ(opendir(tooLong.c_str(), fakeApi), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(fake.fullPathCalls, 0) << "the file system is not asked";

    // The typed name is short here, but its full path has kMaxPath + 1 characters, so the limit is
    // met only after the path has been expanded.
    fake.fullPath = "/" + std::string(kMaxPath, 'x');
    EXPECT_EQ(opendir("data", fakeApi), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);

    // A full path that cannot be made gives the layer's reason, or else
    // that there is no such directory; an empty name is none.
    fake.fullPath = "";
    EXPECT_EQ(opendir("data", fakeApi), nullptr);
    EXPECT_EQ(errno, ENOENT);
    fake.fullPathCalls = 0;
    EXPECT_EQ(opendir("", fakeApi), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(fake.fullPathCalls, 0);

    fake.fullPath = "C:\\data";
    // The path is good again, so this failure comes from find-first, which returns kInvalidSearch
    // for the empty list.
    fake.entries.clear();
    EXPECT_EQ(opendir("data", fakeApi), nullptr);
    EXPECT_EQ(errno, ENOENT);

    errno = 0;
    EXPECT_EQ(readdir(nullptr), nullptr);
    EXPECT_EQ(errno, EBADF);
}

// The same reader over the platform's own search.

std::vector<std::pair<std::string, std::int32_t>> listAll(const std::string& path) {
    std::vector<std::pair<std::string, std::int32_t>> entries;
    DirStream* stream = opendir(path.c_str());
    // An empty result means that the directory could not be opened, since even an empty directory
    // lists "." and "..".
    if (stream == nullptr) {
        return entries;
    }
    while (DirEntry* entry = readdir(stream)) {
        entries.emplace_back(entry->d_name, entry->d_type);
    }
    EXPECT_EQ(readdir(stream), nullptr);
    closedir(stream);
    // The system may list entries in whatever order it likes; sorting by name lets the tests
    // compare against fixed lists.
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(DirReaderSystem, ListsDotEntriesFilesAndSubdirectoriesByteForByte) {
    TempDir dir;
    EXPECT_EQ(listAll(dir.path.string()),
              (std::vector<std::pair<std::string, std::int32_t>>{{".", kTypeDirectory},
                                                                 {"..", kTypeDirectory}}));
    // The leading blank, the inner blank and the mixed case must all survive. The blank sorts
    // before the dot, which puts this name first in the expected list.
    writeFile(dir.path / " Net 1_Lambda.TXT", "1");
    fs::create_directory(dir.path / "sub_gamma.txt");
    EXPECT_EQ(listAll(dir.path.string()),
              (std::vector<std::pair<std::string, std::int32_t>>{{" Net 1_Lambda.TXT", kTypeRegular},
                                                                 {".", kTypeDirectory},
                                                                 {"..", kTypeDirectory},
                                                                 {"sub_gamma.txt", kTypeDirectory}}));
    // A trailing separator on the name changes nothing.
    EXPECT_EQ(listAll(dir.path.string() + "/").size(), 4u);
}

TEST(DirReaderSystem, RefusesWhatIsNotADirectory) {
    TempDir dir;
    writeFile(dir.path / "file.txt", "x");
    errno = 0;
    EXPECT_EQ(opendir((dir.path / "file.txt").string().c_str()), nullptr);
    // Platforms differ in the reason they give for a file in a directory's place, so either is
    // accepted; a missing name has just one.
    EXPECT_TRUE(errno == ENOTDIR || errno == ENOENT) << errno;
    EXPECT_EQ(opendir((dir.path / "missing").string().c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(opendir(""), nullptr);
}

#ifdef _WIN32
// The fake covers the pattern's text; this shows that the real search accepts such patterns. Only
// the first entry is asked for, as the drive's contents are unknown.
TEST(DirReaderSystem, DriveRootsAndDriveRelativeNamesOpen) {
    // "C:\" ends in a separator and "C:" in a colon: the wildcard follows
    // directly, and the real search finds the drive's entries.
    for (const char* name : {"C:\\", "C:"}) {
        DirStream* stream = opendir(name);
        ASSERT_NE(stream, nullptr) << name;
        EXPECT_NE(readdir(stream), nullptr) << name;
        closedir(stream);
    }
}
#endif
