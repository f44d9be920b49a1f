// The option table against what is made of it and what stands beside it:
// the parser's refusals, and the manual page's options and table columns.
#include "ratios/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/columns.h"
#include "ratios/usage.h"

using namespace smallworld;
using namespace smallworld::ratios;

namespace {

// Runs the parser as a main function would, with a program name put in front as argv[0]. What the
// parser writes replaces the old content of errors, so a test can use one string for call after
// call.
RatiosCommand parse(std::vector<std::string> words, std::string& errors) {
    words.insert(words.begin(), "smallworld-ratios");
    std::vector<char*> argv;
    for (std::string& word : words) {
        // These pointers lead into the strings of words, so words must not grow or change after
        // this loop.
        argv.push_back(word.data());
    }
    std::ostringstream err;
    RatiosCommand command = parseRatiosCommand(static_cast<int>(argv.size()), argv.data(), err);
    errors = err.str();
    return command;
}

}  // namespace

#ifndef _WIN32
namespace {

// A file that can't be opened gives an empty string, not an error, so callers have to notice the
// empty text themselves.
std::string fileText(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string manualPage() {
    return fileText(SMALLWORLD_MANUAL_PAGE);
}

// The text of page between the lines "<!-- name begins -->" and
// "<!-- name ends -->"; npos-free: "" when either is missing.
std::string marked(const std::string& page, const std::string& name) {
    // The line break belongs to the opening marker, so the text returned starts on the line after
    // it and keeps its own last line break.
    const std::string begin = "<!-- " + name + " begins -->\n";
    const auto from = page.find(begin);
    const auto to = page.find("<!-- " + name + " ends -->\n");
    return from == std::string::npos || to == std::string::npos || to < from
               ? std::string()
               : page.substr(from + begin.size(), to - from - begin.size());
}

// Writes a hyphen as the manual page's source has it, with a backslash in front: "--jobs" becomes
// "\-\-jobs". The insertion moves the hyphen to at + 1, so the search goes on from at + 2;
// starting any earlier would find the same hyphen again without end.
std::string escaped(std::string text) {
    for (std::size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 2)) {
        text.insert(at, 1, '\\');
    }
    return text;
}

}  // namespace
#endif

// Every whole number and choice is refused by the engine's range or the
// reader's names, as the table takes them; a short option's value may be
// attached.
TEST(RatiosOptions, ValuesAreCheckedByTheirRow) {
    std::string errors;
    // The expected wording is built from the row itself, so a new number or choice option is
    // covered without a change here. Rows of other kinds are passed over.
    for (const Option& option : ratiosOptions()) {
        std::string needs;
        if (option.kind == OptionKind::Whole) {
            needs = engine::describeRange(option.range);
        } else if (option.kind == OptionKind::Choice) {
            needs = choiceList(option.choices);
        } else {
            continue;
        }
        // The value is too large for 64 bits, and the test counts on it being no choice's name, so
        // one word serves both kinds of row. The message is compared only up to the first 9 of the
        // quoted value.
        const RatiosCommand command = parse({option.name, "99999999999999999999999", "."}, errors);
        EXPECT_EQ(command.action, RatiosCommand::Action::Error);
        EXPECT_NE(errors.find("option '" + std::string(option.name) + "' needs " + needs + ", not '9"),
                  std::string::npos)
            << errors;
    }
    EXPECT_EQ(choiceList({"auto", "tab", "comma"}), "'auto', 'tab' or 'comma'");
    // Attached, attached with an equals sign, and the long name must all set the same thread
    // count.
    for (const char* jobs : {"-j3", "-j=3", "--jobs=3"}) {
        const RatiosCommand command = parse({jobs, "."}, errors);
        EXPECT_EQ(command.study.engine.threads, 3u) << jobs << errors;
    }
    // The short and the long name are one option, so the two together count as a repeat, reported
    // under the name that came second.
    EXPECT_EQ(parse({"-j3", "--jobs", "4", "."}, errors).action, RatiosCommand::Action::Error);
    EXPECT_NE(errors.find("option '--jobs' is given twice"), std::string::npos);
    // Text attached to -k is not split off as a value; the whole word is refused as unknown.
    EXPECT_EQ(parse({"-kx", "."}, errors).action, RatiosCommand::Action::Error);
    EXPECT_NE(errors.find("unknown option '-kx'"), std::string::npos);
}

#ifndef _WIN32
TEST(RatiosOptions, TheManualPageNamesEveryOption) {
    const std::string page = manualPage();
    // Stops here when the page couldn't be read, instead of failing once for each option.
    ASSERT_FALSE(page.empty());
    for (const Option& option : ratiosOptions()) {
        const std::string name = escaped(option.name);
        // An option with no value text is looked for on a .B line, one that takes a value on a .BI
        // line. Failing that, the name may stand within a line, after a space and before a space
        // or the line's end.
        const auto line = page.find("\n.B" + std::string(*option.value == '\0' ? "" : "I") + " " + name);
        const bool named = line != std::string::npos || page.find(" " + name + " ") != std::string::npos ||
                           page.find(" " + name + "\n") != std::string::npos;
        EXPECT_TRUE(named) << option.name;
    }
}

// Builds the column section from the table and wants the page to match it byte for byte, so order
// counts too. Hyphens are escaped in the meanings but not in the names.
TEST(RatiosOptions, TheManualPageListsTheTableColumns) {
    std::string block;
    for (std::size_t k = 0; k < engine::kStudyColumnCount; ++k) {
        block += ".TP\n.B " + std::string(engine::kStudyColumns[k].name) + "\n" +
                 escaped(engine::kStudyColumns[k].meaning) + "\n";
    }
    const std::string page = manualPage();
    const std::string begin = ".\\\" columns begin\n";
    const auto from = page.find(begin);
    const auto to = page.find(".\\\" columns end\n");
    // Both markers must be found before their positions are used, since the length below is the
    // difference of the two.
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(page.substr(from + begin.size(), to - from - begin.size()), block)
        << "the manual page's columns, as the table has them:\n"
        << block;
}

// The guide to smallworld-ratios shows the help text as the program prints
// it, and lists every column of the table with its meaning.
TEST(RatiosOptions, TheGuideShowsTheHelpAndEveryColumn) {
    const std::string guide = fileText(SMALLWORLD_RATIOS_GUIDE);
    std::ostringstream help;
    printRatiosUsage(help);
    // The code fences stand inside the markers in the guide, so they are part of the expected
    // text.
    EXPECT_EQ(marked(guide, "help"), "```\n" + help.str() + "```\n") << "doc/ratios.md's help text, as printed:\n"
                                                                      << help.str();
    std::string columns;
    for (std::size_t k = 0; k < engine::kStudyColumnCount; ++k) {
        columns += "| `" + std::string(engine::kStudyColumns[k].name) + "` | " + engine::kStudyColumns[k].meaning +
                   " |\n";
    }
    // The heading rows are inside the markers as well. Unlike the manual page, the guide has its
    // hyphens unescaped.
    EXPECT_EQ(marked(guide, "columns"), "| column | what it holds |\n|---|---|\n" + columns)
        << "doc/ratios.md's columns, as the table has them:\n"
        << columns;
}
#endif
