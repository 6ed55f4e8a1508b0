// Command tails split into words as the program reads its tail, and the text forms of the words.
#include "host/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/utf16_text.h"

namespace {

struct TailCase {
    std::u16string tail;
    int n;
    std::u16string word;
};

TEST(CommandTailTest, WordsOfTailsWithBlanksAndQuotes) {
    const TailCase cases[] = {
        {u"", 1, u""},
        {u"   ", 1, u""},
        {u" a.bin b.bin", 1, u"a.bin"},
        {u" a.bin b.bin", 2, u"b.bin"},
        {u" a.bin b.bin", 3, u""},
        {u" a.bin\tb.bin", 2, u"b.bin"},
        {u" \"my file.bin\" b.bin", 1, u"my file.bin"},
        {u" \"my file.bin\" b.bin", 2, u"b.bin"},
        {u" a\"b c\"d e", 1, u"ab cd"},
        {u" a\"b c\"d e", 2, u"e"},
        {u" \"C:\\Program Files\\x.bin\" \"D:\\a b\\y.bin\"", 2, u"D:\\a b\\y.bin"},
        // An unmatched quote runs to the end of the tail, blanks and all.
        {u" \"a b c", 1, u"a b c"},
        {u" \"a b c", 2, u""},
        // An empty quoted word is a word: the next one is the second.
        {u" \"\" b", 1, u""},
        {u" \"\" b", 2, u"b"},
        // A NUL ends the tail.
        {std::u16string(u" a\0b c", 6), 1, u"a"},
        {std::u16string(u" a\0b c", 6), 2, u""},
        {u" a b", 0, u""},
    };
    for (const TailCase& c : cases) {
        EXPECT_EQ(TailWord(c.tail, c.n), c.word)
            << "tail \"" << Utf8OfUtf16(c.tail) << "\", word " << c.n;
    }
}

TEST(CommandTailTest, ProgramNameIsTakenAsWindowsTakesIt) {
    EXPECT_EQ(CommandTailOf(u"zrv.exe a b"), u" a b");
    EXPECT_EQ(CommandTailOf(u"\"C:\\my tools\\zrv.exe\" a b"), u" a b");
    EXPECT_EQ(CommandTailOf(u"\"C:\\my tools\\zrv.exe\"a b"), u"a b");
    EXPECT_EQ(CommandTailOf(u"zrv.exe"), u"");
    EXPECT_EQ(CommandTailOf(u"\"unclosed name"), u"");
}

TEST(CommandTailTest, CommandLineWordsAreTheNameThenEveryWord) {
    EXPECT_EQ(CommandLineWords(u"\"C:\\my tools\\zrv.exe\" \"a b.bin\" c.bin extra"),
              (std::vector<std::string>{"C:\\my tools\\zrv.exe", "a b.bin", "c.bin", "extra"}));
    EXPECT_EQ(CommandLineWords(u"zrv"), (std::vector<std::string>{"zrv"}));
    EXPECT_EQ(CommandLineWords(u"zrv --read-only a b"),
              (std::vector<std::string>{"zrv", "--read-only", "a", "b"}));
}

TEST(CommandTailTest, WordsComeAsUtf8AndGoBackAsTheSameUtf16) {
    const std::u16string names[] = {
        u"plain.bin",
        u"\u00E4rger.bin",                  // two bytes
        u"\u20AC.bin",                      // three bytes
        u"\U0001F600.bin",                  // a surrogate pair: four bytes
        std::u16string(u"lone\xD800.bin"),  // a lone high surrogate
        std::u16string(u"lone\xDC01"),      // a lone low surrogate at the end
    };
    for (const std::u16string& name : names) {
        EXPECT_EQ(Utf16OfUtf8(Utf8OfUtf16(name)), name) << Utf8OfUtf16(name);
    }
    EXPECT_EQ(Utf8OfUtf16(u"\u00E4\u20AC\U0001F600"), "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8OfUtf16(std::u16string(u"\xD800")), "\xED\xA0\x80");
}

TEST(CommandTailTest, BytesThatBeginNoSequenceBecomeReplacementCharacters) {
    EXPECT_EQ(Utf16OfUtf8("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf16OfUtf8("\xC3"), u"\uFFFD");                 // cut short
    EXPECT_EQ(Utf16OfUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");       // overlong
    EXPECT_EQ(Utf16OfUtf8("\xE2\x28\xA1"), u"\uFFFD(\uFFFD");  // a bad continuation
}

}  // namespace
