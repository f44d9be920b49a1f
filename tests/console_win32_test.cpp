// The console's text: UTF-8 as it comes, in pieces that may end inside a
// character, turned into UTF-16 whole characters at a time.
#include "common/console_win32.h"

#include <gtest/gtest.h>

using smallworld::os::takeCompleteText;

TEST(ConsoleText, WholeCharactersOnly) {
    std::string pending = "a\xE5\xBC";  // a, then two of the three bytes of 张
    EXPECT_EQ(takeCompleteText(pending), L"a");
    EXPECT_EQ(pending, "\xE5\xBC");
    pending += "\xA0\xE4\xBC\x9F\n";  // the rest of 张, then 伟 and a line end
    EXPECT_EQ(takeCompleteText(pending), L"\x5F20\x4F1F\n");
    EXPECT_EQ(pending, "");

    pending = "\xF0\x9F\x98";  // three of the four bytes of an emoji
    EXPECT_EQ(takeCompleteText(pending), L"");
    pending += "\x80";
    EXPECT_EQ(takeCompleteText(pending), L"\xD83D\xDE00");

    pending = "x\xFFy";  // a byte that starts no character
    EXPECT_EQ(takeCompleteText(pending), L"x\xFFFDy");
    EXPECT_EQ(pending, "");
}
