// The command line: --help, --version, "--" before names that begin with "-", and every other
// word a name.
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include <regex>

#include "frame/main_loop.h"
#include "frame/usage_text.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/run_binary.h"

namespace {

// Each row is run through ParseCommandLine and its mode and two names are compared. The first word
// alone decides the mode; in browse mode the next two words become the names and a third is
// dropped, so "a b c" gives "a" and "b".
TEST(CommandLine, OnlyTheFirstWordCanBeAnOptionAndOnlyTheseThree) {
    struct Case {
        std::vector<std::string> words;  // after the program's name
        RunMode mode;
        std::string first, second;
    };
    // A "--" is swallowed only in first place: "-- --help --" gives the names "--help" and "--",
    // while "a -- b" gives "a" and "--" and loses "b". Options match as whole words in exact case,
    // so "--HELP" and "--help=yes" stay names. A missing name and an empty one both come out as
    // "".
    const std::vector<Case> cases = {
        {{}, RunMode::Browse, "", ""},
        {{"a"}, RunMode::Browse, "a", ""},
        {{"a", "b"}, RunMode::Browse, "a", "b"},
        {{"a", "b", "c"}, RunMode::Browse, "a", "b"},
        {{"--help"}, RunMode::Help, "", ""},
        {{"--help", "a", "b"}, RunMode::Help, "", ""},
        {{"--version"}, RunMode::Version, "", ""},
        {{"--version", "--help"}, RunMode::Version, "", ""},
        {{"--", "-a", "-b"}, RunMode::Browse, "-a", "-b"},
        {{"--", "--help", "--"}, RunMode::Browse, "--help", "--"},
        {{"--"}, RunMode::Browse, "", ""},
        {{"--", "a"}, RunMode::Browse, "a", ""},
        // Not options: names, as they always were.
        {{"-x", "b"}, RunMode::Browse, "-x", "b"},
        {{"-h", "-"}, RunMode::Browse, "-h", "-"},
        {{"--HELP", "--help=yes"}, RunMode::Browse, "--HELP", "--help=yes"},
        {{"a", "--help"}, RunMode::Browse, "a", "--help"},
        {{"a", "--", "b"}, RunMode::Browse, "a", "--"},
        {{"", "b"}, RunMode::Browse, "", "b"},
    };
    for (const Case& c : cases) {
        // The parser counts word 0 as the program's name. Without it the first word of the row
        // would be skipped.
        std::vector<std::string> words = {"zrv"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const CommandLine line = ParseCommandLine(words);
        // Brackets keep empty words visible in a failure message: the row with "" and "b" prints
        // as [][b].
        std::string shown;
        for (const std::string& w : c.words) shown += "[" + w + "]";
        EXPECT_EQ(line.mode, c.mode) << shown;
        EXPECT_EQ(line.first, c.first) << shown;
        EXPECT_EQ(line.second, c.second) << shown;
        // In these modes operands stays empty; the report option is what fills it.
        EXPECT_TRUE(line.operands.empty()) << shown;
    }
}

// --report takes exactly OUT and the two names, none empty, and a "--" among them is a word.
TEST(CommandLine, TheReportOptionTakesExactlyItsThreeWords) {
    struct Case {
        std::vector<std::string> words;  // after the program's name
        bool complete;
        std::string out, first, second;
    };
    // A wrong count or an empty word clears complete but leaves the mode at Report, and the words
    // that were given are still stored in order. With "out a b c" the fields hold out, a and b
    // although complete is false, so filled fields alone do not prove a usable command.
    const std::vector<Case> cases = {
        {{"--report", "out", "a", "b"}, true, "out", "a", "b"},
        {{"--report", "-", "a", "b"}, true, "-", "a", "b"},
        {{"--report", "--", "a", "b"}, true, "--", "a", "b"},
        {{"--report", "out", "--", "b"}, true, "out", "--", "b"},
        {{"--report", "out", "a", "--help"}, true, "out", "a", "--help"},
        {{"--report"}, false, "", "", ""},
        {{"--report", "out"}, false, "out", "", ""},
        {{"--report", "out", "a"}, false, "out", "a", ""},
        {{"--report", "out", "a", "b", "c"}, false, "out", "a", "b"},
        {{"--report", "", "a", "b"}, false, "", "a", "b"},
        {{"--report", "out", "a", ""}, false, "out", "a", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"zrv"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const CommandLine line = ParseCommandLine(words);
        std::string shown;
        for (const std::string& w : c.words) shown += "[" + w + "]";
        EXPECT_EQ(line.mode, RunMode::Report) << shown;
        EXPECT_EQ(line.complete, c.complete) << shown;
        // The list has exactly one element even when OUT is absent: a bare "--report" gives one
        // empty string, the same as an OUT given as "". Code that reads element 0 relies on this.
        EXPECT_EQ(line.operands, std::vector<std::string>{c.out}) << shown;
        EXPECT_EQ(line.first, c.first) << shown;
        EXPECT_EQ(line.second, c.second) << shown;
    }
    // Only as the first word.
    const CommandLine later = ParseCommandLine({"zrv", "a", "--report"});
    // Once a name has come first, "--report" is simply the second name, and after "--" it is the
    // first.
    EXPECT_EQ(later.mode, RunMode::Browse);
    EXPECT_EQ(later.second, "--report");
    EXPECT_EQ(ParseCommandLine({"zrv", "--", "--report", "b"}).mode, RunMode::Browse);
}

TEST(CommandLine, HelpAndVersionWriteOnStandardOutputAndEndWithZero) {
    // The two macros must be string literals, since they are joined to their neighbours at compile
    // time.
    const std::string version = "Gemelon " GEMELON_VERSION " " GEMELON_RELEASE_DATE "\n";
    // This string is the expected output further down, so its form is checked on its own first:
    // three dotted numbers, then a date of four, two and two digits. The pattern tests digits
    // only, not whether the date exists.
    EXPECT_TRUE(std::regex_match(version, std::regex("Gemelon [0-9]+\\.[0-9]+\\.[0-9]+ "
                                                     "[0-9]{4}-[0-9]{2}-[0-9]{2}\n")));
    struct Case {
        std::vector<std::string> words;
        std::string output;
    };
    // Words after the option change nothing: "no-such-file" brings no error message and no other
    // exit code.
    const std::vector<Case> cases = {
        {{"--help"}, HelpText()},
        {{"--help", "no-such-file", "other"}, HelpText()},
        {{"--version"}, version},
        {{"--version", "a", "b", "c"}, version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.size() == 1 ? c.words[0] : c.words[0] + " with names");
        // The same words go through the real process and then the headless run, and both must give
        // the same code and the same text on each stream.
        const BinaryRun run = RunBinary(c.words);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.error_output, "");
        const HeadlessResult headless = RunZrvWords(c.words);
        EXPECT_EQ(headless.exit_code, 0);
        EXPECT_EQ(headless.output, c.output);
        EXPECT_EQ(headless.error_output, "");
        EXPECT_TRUE(headless.at_wait.empty());  // no screen was taken over
    }
}

TEST(CommandLine, HelpBeginsWithTheUsageLinesOfAMissingNameAndFitsTheTerminal) {
    const BinaryRun usage = RunBinary({});
    // A failed start check ends the test here, because the error text serves below as the expected
    // beginning of the help.
    ASSERT_EQ(usage.exit_code, 1);
    EXPECT_EQ(usage.error_output, "Gemelon\nUsage: ZRV <File1> <File2>\n");
    EXPECT_EQ(usage.output, "");
    const std::string help = HelpText();
    EXPECT_EQ(help.substr(0, usage.error_output.size()), usage.error_output);
    for (const char* form : {"zrv -- FILE1 FILE2", "zrv --help", "zrv --version", "Keys:"}) {
        EXPECT_NE(help.find(form), std::string::npos) << form;
    }
    // start is the first byte after the last line end found, and end - start is the line's length
    // without it. For "ab\ncd\n" the lengths are 2 and 2 and start finishes at 6, the size. A last
    // line without a line end would escape the length check but leave start short of the size.
    // Lengths are in bytes, and 79 keeps a line below the full width of an 80-column terminal.
    size_t start = 0;
    for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    }
    EXPECT_EQ(start, help.size());  // the text ends with a line end
}

// The check runs both ways: every code in the summary must have a binding, and every bound code
// must be in the summary, apart from the mouse codes skipped below. A new binding therefore needs
// a summary entry too.
TEST(CommandLine, KeySummaryNamesEveryBoundKeyAndNoOther) {
    std::vector<KeyCode> summarised;
    for (size_t i = 0; i < KeySummarySize(); ++i) {
        const KeySummaryLine& line = KeySummaryBegin()[i];
        EXPECT_NE(HelpText().find(std::string(line.keys)), std::string::npos) << line.keys;
        for (KeyCode code : line.codes) {
            // A zero in codes stands for no key and is not looked up.
            if (code == 0) continue;
            EXPECT_NE(FindKeyBinding(code), nullptr) << line.keys << " " << code;
            summarised.push_back(code);
        }
    }
    for (size_t i = 0; i < KeyTableSize(); ++i) {
        const KeyCode code = KeyTableBegin()[i].code;
        // The codes a click on a byte, a thumb drag and a wheel turn become: no key gives them.
        if (code == key::ByteClicked || code == key::ThumbDragged || code == key::WheelScrolled) {
            continue;
        }
        // Exactly one: a count of 0 means the help forgot the key, 2 that it lists the key twice.
        EXPECT_EQ(std::count(summarised.begin(), summarised.end(), code), 1) << code;
    }
}

TEST(CommandLine, VersionIsTheOneTheHelpBoxShows) {
    const BinaryRun run = RunBinary({"--version"});
    std::smatch parts;
    // The captures point into run.output, which has to outlive parts. Group 1 is the version and
    // group 2 the date.
    ASSERT_TRUE(std::regex_match(run.output, parts, std::regex("Gemelon (\\S+) (\\S+)\n")));
    ScratchFolder dir;
    const HeadlessResult box =
        RunScript(dir.Write("a", "x"), dir.Write("b", "x"), "F1 @help Enter F10");
    const std::string line = "Version " + parts[1].str() + " released " + parts[2].str();
    // The column range includes both ends, so text of n characters from column 31 ends at 30 + n;
    // 20 characters fill columns 31 to 50.
    EXPECT_EQ(RowText(box.screen_at("help"), 5, 31, 30 + static_cast<int>(line.size())), line);
}

TEST(CommandLine, HelpThatCannotBeWrittenEndsWithOneAndSaysSo) {
    for (const char* option : {"--help", "--version"}) {
        // On Linux /dev/full opens normally and then fails each write with "no space left".
        // Buffered output meets that error only when it is flushed, so success cannot be reported
        // before then.
        const BinaryRun run = RunBinary({option}, "", "/dev/full");
        EXPECT_EQ(run.exit_code, 1) << option;
        EXPECT_EQ(run.error_output, "zrv: cannot write to standard output\n") << option;
    }
}

TEST(CommandLine, DoubleDashOpensNamesThatBeginWithADash) {
    ScratchFolder dir;
    dir.Write("-a", "first");
    dir.Write("--help", "secOnd");
    const HeadlessResult run = RunZrvWords({"--", "-a", "--help"}, KeysThenQuit({}), dir.path);
    // The state is dereferenced below, so a run that failed to start must stop the test here.
    ASSERT_EQ(run.exit_code, 0) << run.error_output;
    EXPECT_EQ(run.output, "");
    // The words are bare names, while FullPath holds them joined to the folder the run was given.
    EXPECT_EQ(run.state->view.file[kUpperPane].FullPath, dir.Path("-a"));
    EXPECT_EQ(run.state->view.file[kLowerPane].FullPath, dir.Path("--help"));
    const TextScreen& screen = ScreenBeforeLastKey(run);
    EXPECT_EQ(RowText(screen, 0, 0, static_cast<int>(dir.Path("-a").size()) - 1), dir.Path("-a"));
    // Offsets count from 0: byte 4 of "first" is 't' and byte 3 of "secOnd" is 'O'. Together they
    // show that each pane holds the content of its own file, not just its name.
    EXPECT_EQ(CharAt(screen, CharCol(4), 1), 't');
    EXPECT_EQ(CharAt(screen, CharCol(3), 13), 'O');
}

TEST(CommandLine, RealBinaryTakesEveryOtherWordAsAName) {
    ScratchFolder dir;
    dir.Write("-a", "first");
    dir.Write("b", "second");
    struct Case {
        std::vector<std::string> words;
        int exit_code;
        std::string message;  // "" for "both files opened" (then no terminal: code 1)
    };
    // The exit code tells which name failed: 2 for the first, 3 for the second. Code 1 covers both
    // a missing name and a missing terminal, so the message has to tell those apart. "-a b" and
    // "-- -a b" end alike, as do the two "-x" rows.
    const std::vector<Case> cases = {
        {{"--", "-a", "b"}, 1, ""},
        {{"-a", "b"}, 1, ""},
        {{"--", "-x", "b"}, 2, "File not found " + dir.Path("-x") + "\n"},
        {{"-x", "b"}, 2, "File not found " + dir.Path("-x") + "\n"},
        {{"b", "--version"}, 3, "File not found " + dir.Path("--version") + "\n"},
        {{"--", "--help", "b"}, 2, "File not found " + dir.Path("--help") + "\n"},
        {{"--", "-a"}, 1, "Gemelon\nUsage: ZRV <File1> <File2>\n"},
    };
    for (const Case& c : cases) {
        // Both indexes are read unchecked, so every row needs at least two words.
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        const BinaryRun run = RunBinary(c.words, dir.path);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.output, "");
        // The wording of the terminal error is not pinned down; the checks rule out the other two
        // failures instead.
        if (c.message.empty()) {
            // Both files opened; only the terminal is missing.
            EXPECT_EQ(run.error_output.find("File not found"), std::string::npos);
            EXPECT_EQ(run.error_output.find("Usage"), std::string::npos);
            // The first line end must be the last byte, so a message of several lines fails.
            EXPECT_EQ(run.error_output.find('\n'), run.error_output.size() - 1);
        } else {
            EXPECT_EQ(run.error_output, c.message);
        }
    }
}

}  // namespace
