// The search box: the two fields kept in step, the pattern it hands to the search, zero bytes.
#include "commands/search_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/headless_driver.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "system/dialog_boxes.h"
#include "view/file_window.h"

namespace {

// On 25 rows: H = 12, the hex field on row 10, the character field on row 12.
constexpr int kHexRow = 10;
constexpr int kCharRow = 12;

// The hex field's cells, NUL shown as a blank, trailing blanks dropped.
std::string HexText(const TextScreen& screen) {
    std::string text;
    // The 60 cells from column 8 to 67 hold 20 groups of two digits and a separator, so column 66
    // takes the last digit and column 67 stays empty.
    for (int c = 8; c <= 67; ++c) {
        const uint8_t ch = CharAt(screen, c, kHexRow);
        text.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
    }
    // In a field of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so an empty field
    // yields an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The character field's bytes up to its first empty cell (NUL in AttrField).
std::string CharBytes(const TextScreen& screen, const ColorScheme& scheme) {
    std::string bytes;
    // These are 21 cells for at most 20 characters; the extra one, column 28, gives a full field
    // an empty cell to stop at.
    for (int c = 8; c <= 28; ++c) {
        const Cell cell = CellAt(screen, c, kCharRow);
        // A zero pattern byte also leaves character 0 in its cell, so the attribute has to tell it
        // from an empty cell. Stopping at any 0 would cut the pattern 00 FF to nothing.
        if (cell.ch == 0 && cell.attr == scheme.AttrField) break;
        bytes.push_back(static_cast<char>(cell.ch));
    }
    return bytes;
}

// dir must stay declared ahead of a and b: members are initialised in declaration order, and both
// initialisers write through dir.
struct Files {
    ScratchFolder dir;
    std::string a;
    std::string b;
    Files(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second)
        : a(dir.Write("a.bin", first)), b(dir.Write("b.bin", second)) {}
};

Files SmallFiles() { return Files(CountingBytes(500), CountingBytes(500)); }

int64_t CursorOffset(const HeadlessResult& result) {
    return OffsetUnderCursor(*result.state, result.state->ActivePane);
}

TEST(SearchBox, FirstOpenShowsTheBoxWithEmptyFieldsAndTheCursorInTheHexField) {
    Files files = SmallFiles();
    const HeadlessResult result = RunScript(files.a, files.b, "@browsing F7 @up Esc @closed F10");
    // One screen is recorded for each key awaited, here F7, Esc and F10. The @ checkpoints name
    // such a screen and add none of their own.
    ASSERT_EQ(result.at_wait.size(), 3u);
    const TextScreen& up = result.screen_at("up");
    const ColorScheme& scheme = result.state->scheme;
    const ScreenTemplate& box = SearchTemplate();
    // The box covers rows 6 to 14 and columns 3 to 72, so cell (3, 6) is compared with the first
    // character of the template's first row.
    for (int r = 6; r <= 14; ++r) {
        for (int c = 3; c <= 72; ++c) {
            const bool hex_field = r == kHexRow && c >= 8 && c <= 67;
            const bool char_field = r == kCharRow && c >= 8 && c <= 28;
            // These cells depend on the file's name, so the template cannot predict them. The name
            // starts at column 14, after the seven characters of "Search " from column 7, and the
            // RowText check after the loop covers the heading.
            const bool heading = r == 8 && c >= 14 && c <= 25;
            const Cell got = CellAt(up, c, r);
            if (hex_field || char_field) {
                EXPECT_EQ(got, (Cell{0, scheme.AttrField})) << c << "," << r;
            } else if (!heading) {
                const auto ch = static_cast<uint8_t>(
                    box.rows[static_cast<size_t>(r - 6)][static_cast<size_t>(c - 3)]);
                EXPECT_EQ(got, (Cell{ch, scheme.AttrBox})) << c << "," << r;
            }
        }
    }
    EXPECT_EQ(RowText(up, 8, 7, 26), "Search a.bin for    ");
    EXPECT_EQ(AttrAt(up, 20, 8), scheme.AttrBox);
    // Both probes lie just outside the box: column 5 on row 15 is one row below its bottom edge,
    // column 74 on row 7 is two columns past its right edge.
    EXPECT_EQ(AttrAt(up, 5, 15), scheme.AttrShadow);
    EXPECT_EQ(AttrAt(up, 74, 7), scheme.AttrShadow);
    EXPECT_EQ(RowText(up, 24), FunctionKeyBarText(KeyBar::NumbersOnly));
    EXPECT_EQ(up.cursor_col, 8);
    EXPECT_EQ(up.cursor_row, kHexRow);
    EXPECT_EQ(up.cursor_shape, CursorShape::Line);
    // Esc: the screen is back, the cursor hidden, the console in AttrTitle.
    EXPECT_EQ(result.screen_at("closed").cells, result.screen_at("browsing").cells);
    EXPECT_EQ(result.screen_at("closed").cursor_shape, CursorShape::Hidden);
}

// One key script and what both fields and the cursor must show after it. The hex and chars strings
// are compared with the results of HexText and CharBytes, so blanks after the last digit do not
// count.
struct FieldCase {
    const char* what;
    // In a script "=41" types the characters 4 and 1, while "1*41" presses the key 1 forty-one
    // times.
    std::string keys;  // script after F7
    std::string hex;
    std::string chars;
    // In the hex field this is 8 plus 3 for each full pair plus 1 for a lone digit: "AB C" gives 8
    // + 3 + 1 = 12. Twenty pairs would give 68, but the cursor stays on the field's last cell, 67.
    // In the character field it is 8 plus the number of characters, so 20 of them give 28.
    int cursor_col;
    int cursor_row;
};

TEST(SearchBox, FieldsStayInStepAfterEveryKey) {
    // Twenty pairs with blanks between them, 59 characters in all. The case that uses it types 41
    // digits, so the last one must be dropped.
    const std::string max_hex = [] {
        std::string t;
        for (int i = 0; i < 20; ++i) t += i ? " 11" : "11";
        return t;
    }();
    const std::string max_hex_z = [] {
        std::string t;
        for (int i = 0; i < 20; ++i) t += i ? " 7A" : "7A";
        return t;
    }();
    // #511 is the code of a key the host does not know, #0 the code of no key.
    const std::vector<FieldCase> cases = {
        {"one digit is the low digit of a byte", "4", "4", "\x04", 9, kHexRow},
        {"a pair", "=41", "41", "A", 11, kHexRow},
        {"two pairs", "=4142", "41 42", "AB", 14, kHexRow},
        {"lower-case digits show in upper case", "=abc", "AB C", "\xAB\x0C", 12, kHexRow},
        {"non-digits are not taken in the hex field", "4 g Space x - 1 z", "41", "A", 11, kHexRow},
        {"extended keys are ignored in the hex field", "4 Left F1 PgUp Home Del Up #511 #0 1", "41",
         "A", 11, kHexRow},
        {"Backspace removes the last digit", "=414 BSpace", "41", "A", 11, kHexRow},
        {"Backspace over a separator removes the digit before it", "=41 BSpace", "4", "\x04", 9,
         kHexRow},
        {"Backspace at the start does nothing", "BSpace", "", "", 8, kHexRow},
        {"the hex field takes 40 digits", "1*41", max_hex, std::string(20, '\x11'), 67, kHexRow},
        {"characters give their hex pairs", "Tab =ab", "61 62", "ab", 10, kCharRow},
        {"every character is taken in the character field", "Tab g Space #255", "67 20 FF",
         "g \xFF", 11, kCharRow},
        {"extended keys are ignored in the character field", "Tab a Left End F2 C-Home b", "61 62",
         "ab", 10, kCharRow},
        {"Backspace in the character field", "Tab =ab BSpace", "61", "a", 9, kCharRow},
        {"the character field takes 20 characters", "Tab z*21", max_hex_z, std::string(20, 'z'), 28,
         kCharRow},
        {"Shift-Tab switches back with the cursor after the last digit", "Tab a BTab", "61", "a",
         11, kHexRow},
        {"digits typed after switching go on the end", "Tab a Tab =42", "61 42", "aB", 14, kHexRow},
    };
    Files files = SmallFiles();
    // Each case starts the program afresh, because the box keeps its text and field from one
    // opening to the next and would carry them into the following case.
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessResult result =
            RunScript(files.a, files.b, "F7 " + c.keys + " @typed Esc F10");
        // The screen is taken at the checkpoint, before Esc removes the box.
        const TextScreen& up = result.screen_at("typed");
        EXPECT_EQ(HexText(up), c.hex);
        EXPECT_EQ(CharBytes(up, result.state->scheme), c.chars);
        EXPECT_EQ(up.cursor_col, c.cursor_col);
        EXPECT_EQ(up.cursor_row, c.cursor_row);
        // The separators and the cells past the text stay empty; column 28 is never written.
        EXPECT_EQ((Cell{CharAt(up, 28, kCharRow), AttrAt(up, 28, kCharRow)}),
                  (Cell{0, result.state->scheme.AttrField}));
    }
}

TEST(SearchBox, ZeroBytesArePatternBytesInBothFields) {
    Files files = SmallFiles();
    const HeadlessResult result =
        RunScript(files.a, files.b,
                  "F7 =00FF0041 @typed Tab @switched b @with_b BSpace BSpace "
                  "@erased Esc F7 @reopened Esc F10");
    const ProgramState& state = *result.state;
    const uint8_t zero = ZeroByteAttr(state);
    // The rest of the test depends on this difference: with equal attributes CharBytes would stop
    // at the first zero byte and the attribute checks would prove nothing.
    ASSERT_NE(zero, state.scheme.AttrField);

    const TextScreen& typed = result.screen_at("typed");
    EXPECT_EQ(HexText(typed), "00 FF 00 41");
    // The length is given because a string built from the bare literal would end at its first NUL
    // and be empty here.
    EXPECT_EQ(CharBytes(typed, state.scheme), std::string("\0\xFF\0A", 4));
    EXPECT_EQ(AttrAt(typed, 8, kCharRow), zero);
    EXPECT_EQ(AttrAt(typed, 9, kCharRow), state.scheme.AttrField);
    EXPECT_EQ(AttrAt(typed, 10, kCharRow), zero);

    // In the character field the cursor goes after the zero bytes, and they survive typing there.
    const TextScreen& switched = result.screen_at("switched");
    // Four characters put the cursor at 8 + 4 = 12. A cursor placed by looking for the first 0
    // would land on column 8 instead.
    EXPECT_EQ(switched.cursor_col, 12);
    EXPECT_EQ(switched.cursor_row, kCharRow);
    EXPECT_EQ(HexText(result.screen_at("with_b")), "00 FF 00 41 62");
    // The two Backspaces take away 62 and then 41, each a whole byte since the character field is
    // active, and leave a zero byte as the last one.
    EXPECT_EQ(HexText(result.screen_at("erased")), "00 FF 00");

    // The pattern kept for the next box holds them, and the box shows them again.
    EXPECT_EQ(state.search.TypedLength, 3);
    EXPECT_EQ(state.search.TypedPattern[0], 0);
    EXPECT_EQ(state.search.TypedPattern[1], 0xFF);
    EXPECT_EQ(state.search.TypedPattern[2], 0);
    const TextScreen& reopened = result.screen_at("reopened");
    EXPECT_EQ(HexText(reopened), "00 FF 00");
    EXPECT_EQ(CharBytes(reopened, state.scheme), std::string("\0\xFF\0", 3));
    EXPECT_EQ(AttrAt(reopened, 10, kCharRow), zero);
    // The box was left from the character field and opens there again, after its three bytes: 8 +
    // 3 = 11.
    EXPECT_EQ(reopened.cursor_col, 11);
    EXPECT_EQ(reopened.cursor_row, kCharRow);
}

TEST(SearchBox, ZeroByteCellsLookDifferentInMonochromeToo) {
    Files files = SmallFiles();
    // The last two arguments choose 25 rows and the monochrome screen.
    const HeadlessResult result = RunScript(files.a, files.b, "F7 =00 @typed Esc F10", 25, true);
    const TextScreen& up = result.screen_at("typed");
    EXPECT_EQ(CharAt(up, 8, kCharRow), 0);
    // The character is 0 for an empty cell as well, so the attribute alone must make the zero byte
    // visible, against the field and against the box around it.
    EXPECT_NE(AttrAt(up, 8, kCharRow), result.state->scheme.AttrField);
    EXPECT_NE(AttrAt(up, 8, kCharRow), result.state->scheme.AttrBox);
}

TEST(SearchBox, EscKeepsTheTextAndTheFieldButWithdrawsTheTarget) {
    Files files = SmallFiles();
    // Esc leaves a text in the box and Shift-F7 then asks for a search, which shows whether a
    // target is still set. The Enter closes the message so that the second F7 reaches the browsing
    // screen.
    const HeadlessResult result =
        RunScript(files.a, files.b, "F7 =41 Tab x Esc S-F7 @message Enter F7 @reopened Esc F10");
    const ProgramState& state = *result.state;
    // Shift-F7 answers "No target specified".
    EXPECT_EQ(RowText(result.screen_at("message"), 9, 30, 48), "No target specified");
    const TextScreen& reopened = result.screen_at("reopened");
    // The x typed in the character field was added to the same pattern as the digits 41, as its
    // code 78h.
    EXPECT_EQ(HexText(reopened), "41 78");
    EXPECT_EQ(CharBytes(reopened, state.scheme), "Ax");
    EXPECT_EQ(reopened.cursor_row, kCharRow);
    EXPECT_EQ(reopened.cursor_col, 10);
    // The flag alone says that there is no target; both lengths stay at 2, so code that checks
    // just the length would still see a pattern.
    EXPECT_TRUE(state.search.TargetUnset);
    EXPECT_EQ(state.search.TypedLength, 2);
    EXPECT_EQ(state.search.PatternLength, 2);
    // The value 0 goes with the character field, where the cursor stood when the box was left.
    EXPECT_EQ(state.search.ActiveField, 0);
}

TEST(SearchBox, EnterOnEmptyFieldsAnswersNoTargetSpecified) {
    Files files = SmallFiles();
    // The first Enter accepts the empty box and brings up the message, the second one closes that
    // message.
    const HeadlessResult result =
        RunScript(files.a, files.b, "@browsing F7 Enter @message Enter @closed F10");
    const TextScreen& message = result.screen_at("message");
    EXPECT_EQ(RowText(message, 9, 30, 48), "No target specified");
    EXPECT_EQ(result.modal_at("message"), Modal::Message);
    EXPECT_EQ(RowText(result.screen_at("closed"), 24), FunctionKeyBarText(KeyBar::Normal));
    EXPECT_EQ(result.screen_at("closed").cells, result.screen_at("browsing").cells);
    EXPECT_EQ(result.modal_at("closed"), Modal::Browsing);
}

// The field that is active at Enter decides the kind of search, not the one the text was typed in:
// the third case types ab as characters, goes back to the hex field and gets an exact search.
TEST(SearchBox, EnterHandsTheTargetToTheSearch) {
    struct Case {
        const char* what;
        std::string keys;  // script after F7; Enter follows
        BytePredicate kind;
        std::string pattern;
    };
    const std::vector<Case> cases = {
        {"hex field: exactly these bytes", "=61e2", BytePredicate::ExactPattern, "\x61\xE2"},
        {"character field: upper-cased", "Tab =aB #228", BytePredicate::CaselessPattern, "AB\xE4"},
        {"typed in the characters, searched from the hex field", "Tab =ab Tab",
         BytePredicate::ExactPattern, "ab"},
    };
    Files files = SmallFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessResult result =
            RunScript(files.a, files.b, "F7 " + c.keys + " Enter Enter F10");
        const SearchTarget& s = result.state->search;
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.PatternLength, static_cast<int>(c.pattern.size()));
        // SearchPattern is compared up to PatternLength; what lies behind that is not part of the
        // pattern.
        EXPECT_EQ(std::string(s.SearchPattern.begin(), s.SearchPattern.begin() + s.PatternLength),
                  c.pattern);
        EXPECT_FALSE(s.TargetUnset);
    }
}

// A file of filler bytes with the given bytes at the given offsets.
std::vector<uint8_t> FileWith(size_t size, const std::vector<std::pair<size_t, std::string>>& at) {
    // The filler byte is in none of the patterns searched for, so a hit can come just from planted
    // text.
    std::vector<uint8_t> bytes(size, '.');
    for (const auto& [offset, text] : at) {
        // The caller must keep offset plus text length within size, as nothing is checked here.
        // Texts are std::string so that they can hold zero bytes.
        for (size_t i = 0; i < text.size(); ++i) bytes[offset + i] = static_cast<uint8_t>(text[i]);
    }
    return bytes;
}

TEST(SearchBox, SearchesFindTheirTargetsInTheFile) {
    // The lone 00 at 1500 and the lone FF at 1600 are decoys for the pattern 00 FF, which stands
    // at 2000. E4h and C4h differ in bit 20h, just as a and A do, so folding that went beyond
    // ASCII letters would match one with the other.
    const std::vector<uint8_t> bytes = FileWith(5000, {{300, "aB"},
                                                       {700, "ab"},
                                                       {1200, "AB"},
                                                       {1500, std::string("\0", 1)},
                                                       {1600, "\xFF"},
                                                       {2000, std::string("\0\xFF", 2)},
                                                       {2500, "\xE4"},
                                                       {3000, "\xC4"}});
    Files files(bytes, bytes);
    struct Case {
        const char* what;
        std::string keys;           // script after F7; Enter, then Shift-F7 for each next hit
        std::vector<int64_t> hits;  // -1: "Target not found"
    };
    const std::vector<Case> cases = {
        {"characters ignore the case of ASCII letters", "Tab =ab", {300, 700, 1200, -1}},
        {"hex is exact", "=6162", {700, -1}},
        {"a zero byte is searched for", "=00FF", {2000, -1}},
        {"a byte above 127 matches only itself", "Tab #196", {3000, -1}},
        {"and the other way round", "Tab #228", {2500, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run once per hit, stopping after it, to read the cursor there.
        std::string script = "F7 " + c.keys + " Enter";
        // The script grows by one Shift-F7 per round: for the third hit of "=ab" it is the search
        // followed by two repeats, and the cursor must be at 1200.
        for (size_t n = 0; n < c.hits.size(); ++n) {
            if (n > 0) script += " S-F7";
            const HeadlessResult result = RunScript(files.a, files.b, script + " @stopped F10");
            if (c.hits[n] >= 0) {
                EXPECT_EQ(CursorOffset(result), c.hits[n]) << "run " << n;
            } else {
                EXPECT_EQ(RowText(result.screen_at("stopped"), 9, 31, 46), "Target not found");
            }
        }
    }
}

TEST(SearchBox, ReopeningAfterASearchAndADifferenceStepShowsTheLastPattern) {
    // The pattern stands at 1000 in both files, so it is no difference; the one at 2000 is what
    // the "+" finds.
    const std::vector<uint8_t> a = FileWith(3000, {{1000, std::string("\0\x41", 2)}, {2000, "x"}});
    const std::vector<uint8_t> b = FileWith(3000, {{1000, std::string("\0\x41", 2)}});
    Files files(a, b);
    // The "+" replaces the last search with a difference step, yet the typed pattern must outlive
    // it.
    const HeadlessResult result = RunScript(files.a, files.b, "F7 =0041 Enter + C-Home F7 F10");
    // The last screen recorded is the one waiting for F10, with the box still up.
    const TextScreen& reopened = result.at_wait.back();
    EXPECT_EQ(HexText(reopened), "00 41");
    EXPECT_EQ(reopened.cursor_row, kHexRow);
    EXPECT_EQ(reopened.cursor_col, 14);
    // The pre-filled pattern with its zero byte is searched for again.
    const HeadlessResult again =
        RunScript(files.a, files.b, "F7 =0041 Enter + C-Home F7 Enter F10");
    // C-Home matters here: the "+" had left the cursor at 2000, past the one match at 1000.
    EXPECT_EQ(CursorOffset(again), 1000);
}

TEST(SearchBox, LongFileNameInTheHeadingStopsAtTheBoxEdge) {
    ScratchFolder dir;
    const std::string name(120, 'n');
    const std::string a = dir.Write(name, CountingBytes(100));
    const std::string b = dir.Write("b", CountingBytes(100));
    const HeadlessResult result = RunScript(a, b, "F7 @box Esc F10");
    const TextScreen& up = result.screen_at("box");
    // Columns 7 to 69 are 63 cells; "Search " takes 7 and " for" takes 4, which leaves 52 for the
    // name.
    EXPECT_EQ(RowText(up, 8, 7, 69), "Search " + std::string(52, 'n') + " for");
    // The frame stands in column 70, right behind the heading, and must not be overwritten.
    EXPECT_EQ(CharAt(up, 70, 8), 0xBA);
    // Row 9 is the template's row 3, since the box starts on row 6. It must be untouched, so the
    // long name did not wrap.
    EXPECT_EQ(RowText(up, 9, 3, 72), std::string(SearchTemplate().rows[3]));
}

// The command runs directly on a session, without the main loop, so what it restores on return is
// its own doing.
TEST(SearchBox, ModalStateIsSearchWhileTheBoxIsUp) {
    auto session = StartBoxSession();
    ProgramState& state = session->state();
    state.view.file[kUpperPane].BareName = "a.bin";
    // This has to be a copy, as the command draws on state.screen itself.
    const TextScreen before = state.screen;
    session->Run({'4', key::Tab, key::Esc}, SearchCommand);
    // Three keys mean three waits, and the state must be Search at each of them, also after the
    // switch of fields.
    EXPECT_EQ(session->result.modal_at_wait(), (std::vector<Modal>(3, Modal::Search)));
    EXPECT_EQ(state.ModalState, Modal::Browsing);
    EXPECT_EQ(state.screen.cells, before.cells);
    EXPECT_EQ(state.screen.cursor_shape, CursorShape::Hidden);
    EXPECT_EQ(state.screen.text_attr, state.scheme.AttrTitle);
}

TEST(HexPairValue, DigitsToByte) {
    EXPECT_EQ(HexPairValue(""), 0);
    EXPECT_EQ(HexPairValue("00"), 0);
    EXPECT_EQ(HexPairValue("41"), 0x41);
    EXPECT_EQ(HexPairValue("FF"), 0xFF);
    EXPECT_EQ(HexPairValue("A0"), 0xA0);
    // A single digit is the low half of the byte, 07h and not 70h, which matches the hex field
    // showing a lone 4 as the character 04h.
    EXPECT_EQ(HexPairValue("7"), 7);
}

}  // namespace
