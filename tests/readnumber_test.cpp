/*
 * Pins down how a number is read from the start of a text, at three levels: a whole string through
 * extractNumber, text handed over in pieces to a TextDecoder and NumberParser, and a file through
 * readNumberFile. In the piecewise form, feedText passes text through the decoder into the parser
 * and returns true once no more input is wanted; finishText then closes the decoder and
 * finishNumber, called last, gives the value or the reason there is none. The decoder and parser
 * carry state between calls, so every input here gets a fresh pair.
 */
#include "sigma/readnumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "temp_dir.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace smallworld;
using namespace std::string_literals;

// Text after the number is ignored, with one exception: a comma with a digit right behind it makes
// the whole text unreadable, so "1,5" gives nothing while "1.5, 2.5" gives 1.5. An exponent
// without digits also refuses the text, rather than falling back to the digits before it.
TEST(ExtractNumber, ReadsTheLeadingNumberAsStreamExtractionDoes) {
    const std::optional<double> none;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Entries with embedded NULs need the s suffix, since a plain literal would end at the first
    // NUL. Literals are split after escapes because "\0" followed by 2 would become one octal
    // escape. In the UTF-16 rows, 2 followed by \x01 is the single unit 0x0132, not a digit, and a
    // lone trailing byte is half a unit; both give no number.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"2.0\r\n", 2.0},
        {"3.0", 3.0},
        {"0.75abc", 0.75},
        {"0.75 0.9\n", 0.75},
        {"\n\n  \t\v\f\r 1.25\n", 1.25},
        {"+1.5e3x", 1500.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-0", -0.0},
        {"0007.5", 7.5},
        {"1E2", 100.0},
        {"1e+5", 100000.0},
        {"1.5e-3e4", 0.0015},
        {"3e0.5", 3.0},
        {"3.e1.5", 30.0},
        {"1.2.3", 1.2},
        {"4.9e-324", 4.9e-324},
        {"0e-999", 0.0},
        {"1,5", none},
        {"1,077352\n", none},
        {"-2.5e3,1", none},
        {"1.5, 2.5", 1.5},
        {"1.5,x", 1.5},
        {"1.5,", 1.5},
        {"\xEF\xBB\xBF" "1.25\r\n", 1.25},
        {"\xEF\xBB" "1", none},
        {"\xEF" "1", none},
        {"\xFF\xFE" "1\0.\0" "5\0\r\0\n\0"s, 1.5},
        {"\xFE\xFF" "\0-\0" "2\0e\0" "1"s, -20.0},
        {"\xFF\xFE" "2\0" "\xB2\0"s, 2.0},
        {"\xFF\xFE" "2\x01" "5\0"s, none},
        {"\xFF\xFE" " \0" "5"s, none},
        {"\xFF\xFE" "5", none},
        {"\xEF\xBB\xBF" "\xFF\xFE" "1", none},
        {" 1\xEF\xBB\xBF", 1.0},
        {"1e", none},
        {"1e+", none},
        {"1e999", none},
        {"-1e999", none},
        {"1e18446744073709551617", none},  // an exponent that would wrap to 1 unless held
        {"1e-999", none},
        {"abc", none},
        {"", none},
        {"   \n\t ", none},
        {".", none},
        {"-", none},
        {"+.e5", none},
        {"e5", none},
        {"inf", inf},
        {"-Inf\n", -inf},
        {"+INFINITY", inf},
        {" infinity and more", inf},
        {"infinit", inf},
        {"infx", inf},
        {"in", none},
        {"nan", nan},
        {"NaN", nan},
        {"NAN", nan},
        {"-nan", -nan},
        {"nanny", nan},
        {"NA", none},
        {"None", none},
        {"null", none},
        {"n/a", none},
        {"- inf", none},
        {"3e0.5", 3.0},
        {"2." + std::string(70000, '0'), 2.0},
        {"1" + std::string(70000, '0') + "e-70000", 1.0},
        {"0." + std::string(70000, '0') + "1e70001", 1.0},
        // Rounding decided past the 767th significant digit: halfway between
        // 1 and the next double, then just above it.
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {"1.00000000000000011102230246251565404236316680908203125" + std::string(2000, '0') + "1",
         1.0000000000000002},
        {std::string(1000, '9') + "e-999", 10.0},
        {"0x10", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        // Some inputs run past 70000 characters, so a failure message shows only the first 60.
        const std::string shown = text.size() > 60 ? text.substr(0, 60) + "..." : text;
        const std::optional<double> value = extractNumber(text);
        // This must stop the test on a mismatch, because the value is dereferenced below.
        ASSERT_EQ(value.has_value(), expected.has_value()) << '"' << shown << '"';
        if (expected) {
            // NaN compares unequal even to itself, so equality cannot be used for it.
            if (std::isnan(*expected)) {
                EXPECT_TRUE(std::isnan(*value)) << '"' << shown << '"';
            } else {
                EXPECT_EQ(*value, *expected) << '"' << shown << '"';
            }
            // Equality treats -0.0 and 0.0 as the same, so only this check tells "-0" from "0"; it
            // also covers the sign of "-nan".
            EXPECT_EQ(std::signbit(*value), std::signbit(*expected)) << '"' << shown << '"';
        }
    }
}

// extractNumber yields just an empty optional, so the reason has to be taken from finishNumber.
// The result of feedText is ignored here, which means the reason must survive a finishText call
// even when the parser had already stopped.
TEST(ExtractNumber, SaysWhyThereIsNoNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"word", "no number"}, {"1e", "no number"}, {"NA", "no number"},
        {"1,077352", "decimal comma"}, {"1e999", "number out of range"}, {"1e-999", "number out of range"},
    };
    for (const auto& [text, reason] : cases) {
        TextDecoder decoder;
        NumberParser parser;
        feedText(decoder, parser, text);
        finishText(decoder, parser);
        double value = 0;
        EXPECT_STREQ(finishNumber(parser, value), reason) << text;
    }
}

TEST(ExtractNumber, RefusesANulByteUpToTheNumbersEnd) {
    // UTF-16 without a byte-order mark, either byte order; a NUL inside the
    // number, right after it or before it; a NUL code unit after a mark.
    const std::string texts[] = {
        std::string("1\0" "2\0.\0" "5\0", 8), std::string("\0" "1\0" "2\0.\0" "5", 8),
        std::string("1.5\0", 4), std::string(" \0 1", 4), std::string("inf\0", 4),
        std::string("\xFF\xFE" "1\0\0\0", 6),
    };
    for (const std::string& text : texts) {
        TextDecoder decoder;
        NumberParser parser;
        if (!feedText(decoder, parser, text)) {
            finishText(decoder, parser);
        }
        double value = 0;
        EXPECT_STREQ(finishNumber(parser, value), "NUL byte: not text (UTF-16 without a byte-order mark?)")
            << testing::PrintToString(text);
    }
    // What follows the number is not read.
    EXPECT_EQ(extractNumber(std::string("1.5\n\0", 5)), 1.5);
}

TEST(ExtractNumber, ByteOrderMarksAndUtf16SplitAnywhere) {
    // A chunk may end inside the byte-order mark or inside a UTF-16 unit.
    const std::pair<std::string, double> texts[] = {
        {"\xEF\xBB\xBF 0.25x", 0.25},
        {std::string("\xFF\xFE" "1\0.\0" "5\0\r\0\n\0", 12), 1.5},
        {std::string("\xFE\xFF\0-\0" "7\0,\0 ", 10), -7.0},
    };
    for (const auto& [text, expected] : texts) {
        // Both ends are included, so an empty first piece and an empty second piece are tried as
        // well.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            TextDecoder decoder;
            NumberParser parser;
            // The short circuit keeps the second piece from being fed once the first has settled
            // the number; finishText runs only if neither did.
            if (!feedText(decoder, parser, std::string_view(text).substr(0, cut)) &&
                !feedText(decoder, parser, std::string_view(text).substr(cut))) {
                finishText(decoder, parser);
            }
            EXPECT_EQ(finishNumber(parser), expected) << cut;
        }
    }
}

// Feeds the parser directly, with no decoder and so no finishText. A cut at 9 leaves "-12.5e" at
// the end of the first piece and "-1" at the start of the second, and the exponent must still come
// out whole: -12.5e-1 is -1.25.
TEST(ExtractNumber, NumbersSplitAcrossReadsAreJoined) {
    const std::string text = "  \n-12.5e-1 rest";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        NumberParser parser;
        if (!feedNumber(parser, std::string_view(text).substr(0, cut))) {
            feedNumber(parser, std::string_view(text).substr(cut));
        }
        EXPECT_EQ(finishNumber(parser), -1.25) << cut;
    }
}

// Separates a file that was read but holds no number, which carries a reason, from a path that is
// missing or not a regular file, which is CannotOpen. An empty file has its own reason, distinct
// from text without a number.
TEST(ReadNumberFile, ReadsRegularFilesOnly) {
    TempDir dir;
    writeFile(dir.path / "value.txt", "\r\n 0.5\r\n");
    const ReadOutcome read = readNumberFile((dir.path / "value.txt").string());
    EXPECT_EQ(read.status, ReadStatus::Read);
    EXPECT_EQ(read.value, 0.5);

    writeFile(dir.path / "word.txt", "none");
    EXPECT_EQ(readNumberFile((dir.path / "word.txt").string()).status, ReadStatus::NoNumber);
    EXPECT_EQ(readNumberFile((dir.path / "word.txt").string()).reason, "no number");
    writeFile(dir.path / "empty.txt", "");
    EXPECT_EQ(readNumberFile((dir.path / "empty.txt").string()).status, ReadStatus::NoNumber);
    EXPECT_EQ(readNumberFile((dir.path / "empty.txt").string()).reason, "empty file");

    EXPECT_EQ(readNumberFile((dir.path / "missing.txt").string()).status, ReadStatus::CannotOpen);
    EXPECT_EQ(readNumberFile(dir.path.string()).status, ReadStatus::CannotOpen);
#ifndef _WIN32
    // A FIFO with no writer would block an ordinary open for ever.
    const std::string fifo = (dir.path / "fifo_lambda.txt").string();
    // Has to succeed before going on: if the FIFO were not created, the path would be missing and
    // the next check would pass without testing anything.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(readNumberFile(fifo).status, ReadStatus::CannotOpen);
    // A character device opens without trouble and reads as empty, so CannotOpen here shows that
    // it is turned away for its type.
    EXPECT_EQ(readNumberFile("/dev/null").status, ReadStatus::CannotOpen);
#endif
}

#ifdef __linux__
// A reader that trusted the reported size would take such a file for empty. The expected value
// comes from a separate stream read, as it differs between machines.
TEST(ReadNumberFile, ReadsAFileWhoseSizeIsGivenAsZero) {
    // Files of /proc report a size of 0 and still hold text.
    const char* path = "/proc/sys/kernel/pid_max";
    double expected = 0;
    ASSERT_TRUE(std::ifstream(path) >> expected);
    const ReadOutcome read = readNumberFile(path);
    EXPECT_EQ(read.status, ReadStatus::Read);
    EXPECT_EQ(read.value, expected);
}
#endif

TEST(ReadNumberFile, ReadsPastLongRunsOfBlanksAndDigits) {
    TempDir dir;
    writeFile(dir.path / "blanks.txt", std::string(1 << 20, ' ') + "\n2.5\n");
    EXPECT_EQ(readNumberFile((dir.path / "blanks.txt").string()).value, 2.5);

    // Over a million leading zeros add nothing to the value, so they must not use up the room for
    // significant digits and hide the final 1.
    writeFile(dir.path / "zeros.txt", std::string(1 << 20, '0') + "1");
    EXPECT_EQ(readNumberFile((dir.path / "zeros.txt").string()).value, 1.0);

    // Read in bounded memory, however long.
    writeFile(dir.path / "digits.txt", "1" + std::string(1 << 20, '0') + "e-1048576");
    // The 1048576 zeros and the exponent of -1048576 cancel out, so range can be judged only after
    // the two are combined; either alone would be far outside what a double holds.
    EXPECT_EQ(readNumberFile((dir.path / "digits.txt").string()).value, 1.0);
}
