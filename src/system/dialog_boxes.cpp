// The box templates as compile-time data, and their drawing.
//
// Every row is built at compile time from a few pieces and checked there for its width, so a
// template whose rows differ in length does not compile. The help box's second row carries the
// version and release date the build defines.
#include "system/dialog_boxes.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "program_state.h"
#include "system/name_text.h"

#ifndef GEMELON_VERSION
#error "the build defines GEMELON_VERSION"
#endif
#ifndef GEMELON_RELEASE_DATE
#error "the build defines GEMELON_RELEASE_DATE"
#endif

namespace {

// CP437 frame characters.
constexpr std::string_view kDoubleTopLeft = "\xC9";
// In all six frame pieces the view's length comes from the literal, so each is exactly one
// character and its repeat count in a Piece is the number of columns it fills.
constexpr std::string_view kDoubleHorizontal = "\xCD";
constexpr std::string_view kDoubleTopRight = "\xBB";
constexpr std::string_view kDoubleVertical = "\xBA";
constexpr std::string_view kDoubleBottomLeft = "\xC8";
constexpr std::string_view kDoubleBottomRight = "\xBC";

// Holds exactly W characters and no terminating zero, so a row can only be read together with its
// width, as RowViews does.
template <size_t W>
struct RowText {
    std::array<char, W> chars{};
};

// A piece of a row: the text, repeated `times` times.
struct Piece {
    std::string_view text;
    // A count of 0 makes the piece vanish, which lets an edge or a padded row use the same list of
    // pieces when nothing is left to fill.
    size_t times = 1;
};

// Throwing is how a consteval function refuses: the build stops at the offending row.
template <size_t W>
consteval RowText<W> Compose(std::initializer_list<Piece> pieces) {
    // The array starts zeroed because a constant expression may not read uninitialized characters;
    // the final length check guarantees that no such zero stays in a finished row.
    RowText<W> row;
    size_t at = 0;
    for (const Piece& piece : pieces) {
        for (size_t n = 0; n < piece.times; ++n) {
            for (char c : piece.text) {
                // Tested before the write, so a row that is too long is refused by name instead of
                // running past the array.
                if (at == W) throw "template row too long";
                row.chars[at++] = c;
            }
        }
    }
    // Width and height of a template are taken from its rows, with rows[0] standing for all of
    // them, so a short row has to be refused as strictly as a long one.
    if (at != W) throw "template row too short";
    return row;
}

template <size_t W>
consteval RowText<W> BlankRow() {
    return Compose<W>({{" ", W}});
}

// Two blanks, the top-left corner, `lead` double lines, the title, double lines up to the
// top-right corner, two blanks.
template <size_t W>
consteval RowText<W> TopEdge(size_t lead, std::string_view title) {
    // The 6 is the two blanks and one corner on either side. The test must come before the
    // subtraction below, which is unsigned and would wrap to a huge count. For W = 70, lead 26 and
    // the 9 characters of " Compare ", 35 fits in 64 and rest becomes 29.
    if (lead + title.size() > W - 6) throw "title does not fit";
    const size_t rest = W - 6 - lead - title.size();
    return Compose<W>({{"  "},
                       {kDoubleTopLeft},
                       {kDoubleHorizontal, lead},
                       {title},
                       {kDoubleHorizontal, rest},
                       {kDoubleTopRight},
                       {"  "}});
}

template <size_t W>
consteval RowText<W> BottomEdge() {
    return Compose<W>(
        {{"  "}, {kDoubleBottomLeft}, {kDoubleHorizontal, W - 6}, {kDoubleBottomRight}, {"  "}});
}

// A row inside the frame: the text from the first column after the left edge, blanks up to the
// right edge.
template <size_t W>
consteval RowText<W> FramedLine(std::string_view text) {
    // This also guards the unsigned blank count below. In the 65-column help box it leaves 59
    // characters for the row with the version and release date, so longer build values stop the
    // build here.
    if (text.size() > W - 6) throw "text does not fit in the frame";
    return Compose<W>(
        {{"  "}, {kDoubleVertical}, {text}, {" ", W - 6 - text.size()}, {kDoubleVertical}, {"  "}});
}

// The views point into the rows passed in and copy nothing, so the rows must be objects of static
// storage; views of a temporary could not initialize a constexpr variable.
template <size_t W, size_t N>
consteval std::array<std::string_view, N> RowViews(const std::array<RowText<W>, N>& rows) {
    // Each view gets its length explicitly, since the row's characters have no end mark.
    std::array<std::string_view, N> views{};
    for (size_t i = 0; i < N; ++i) views[i] = std::string_view(rows[i].chars.data(), W);
    return views;
}

// One template row per line.
// clang-format off
constexpr std::array kCompareRows{
    BlankRow<70>(),
    TopEdge<70>(26, " Compare "),
    FramedLine<70>(" Send comparison report to file:"),
    FramedLine<70>(""),
    BottomEdge<70>(),
    BlankRow<70>(),
};

// The bar row brings its own frame characters: 4 + 26 + 4 = 34 columns. A hex escape in a literal
// swallows every hex digit that follows it, so text after one must begin with another character,
// here a blank, or start a new literal.
constexpr std::array kProgressRows{
    BlankRow<34>(),
    TopEdge<34>(9, " Compare "),
    FramedLine<34>("         Comparing"),
    FramedLine<34>(""),
    FramedLine<34>("            and"),
    FramedLine<34>(""),
    Compose<34>({{"  \xBA "}, {"\xB1", 26}, {" \xBA  "}}),
    BottomEdge<34>(),
    BlankRow<34>(),
};

// The report's progress box, for the alignment: both names, the bar and how to stop it.
constexpr std::array kAligningRows{
    BlankRow<34>(),
    TopEdge<34>(11, " Align "),
    FramedLine<34>("     Aligning (Esc to stop)"),
    FramedLine<34>(""),
    FramedLine<34>("            and"),
    FramedLine<34>(""),
    Compose<34>({{"  \xBA "}, {"\xB1", 26}, {" \xBA  "}}),
    BottomEdge<34>(),
    BlankRow<34>(),
};

// The runs of $ are ordinary characters to the code here: DrawTemplate puts them on the screen
// like any other text.
constexpr std::array kHexConverterRows{
    BlankRow<29>(),
    TopEdge<29>(4, " Hex Converter "),
    FramedLine<29>(""),
    FramedLine<29>("      Hex"),
    FramedLine<29>("      $$$$$$$$$"),
    FramedLine<29>(""),
    FramedLine<29>("      Decimal"),
    FramedLine<29>("      $$$$$$$$$$$"),
    FramedLine<29>(""),
    FramedLine<29>("       [  OK  ]"),
    FramedLine<29>(""),
    BottomEdge<29>(),
    BlankRow<29>(),
};

constexpr std::array kSearchRows{
    BlankRow<70>(),
    TopEdge<70>(26, " Search "),
    FramedLine<70>(" Search"),
    FramedLine<70>("  Hex"),
    FramedLine<70>(""),
    FramedLine<70>("  ASCII"),
    FramedLine<70>(""),
    BottomEdge<70>(),
    BlankRow<70>(),
};

// The title is centred by its lead: of the 22 columns between the corners, 7 lines and 8 title
// characters leave 7 lines on the right.
constexpr std::array kSearchingRows{
    BlankRow<28>(),
    TopEdge<28>(7, " Search "),
    FramedLine<28>("  Searching the file"),
    FramedLine<28>(""),
    BottomEdge<28>(),
    BlankRow<28>(),
};

constexpr std::array kMessageRows{
    BlankRow<48>(),
    TopEdge<48>(17, " Error "),
    FramedLine<48>(""),
    FramedLine<48>("                   OK"),
    BottomEdge<48>(),
    BlankRow<48>(),
};

// The help box: two columns split by a single line in the 31st character of each row.
constexpr std::array kHelpRows{
    BlankRow<65>(),
    TopEdge<65>(15, " Gemelon "),
    FramedLine<65>("                    Version " GEMELON_VERSION
                   " released " GEMELON_RELEASE_DATE),
    Compose<65>({{"  \xC7"}, {"\xC4", 27}, {"\xC2"}, {"\xC4", 31}, {"\xB6  "}}),
    Compose<65>({{"  \xBA Cursor movement:          \xB3 F1  - This help               \xBA  "}}),
    Compose<65>({{"  \xBA \x18, \x19, \x1B, \x1A, PgUp, PgDn,   \xB3 F2  - Save comparison report  "
                  "\xBA  "}}),
    Compose<65>({{"  \xBA Home, End - Move cursor   \xB3 F3  - Hex Converter           \xBA  "}}),
    Compose<65>({{"  \xBA Ctrl-Home, Ctrl-PgUp - Top\xB3 F4  - Byte Editor (try TAB)   \xBA  "}}),
    Compose<65>({{"  \xBA Ctrl-End, Ctrl-PgDn  - End\xB3 SHIFT-F4 - Match bytes:no undo\xBA  "}}),
    Compose<65>({{"  \xBA +, - - Next/prev diff     \xB3 F5  - Go to address           \xBA  "}}),
    Compose<65>({{"  \xBA Special:                  \xB3 F7  - Search (case snstivity: \xBA  "}}),
    Compose<65>({{"  \xBA Space, TAB - Next window  \xB3  CR in hex - yes, ASCII - no) \xBA  "}}),
    Compose<65>({{"  \xBA Enter - Sync windows      \xB3 SHIFT-F7 - Search next        \xBA  "}}),
    Compose<65>({{"  \xBA ESC   - Quit              \xB3 F9  - Load new file           \xBA  "}}),
    Compose<65>({{"  \xC7"}, {"\xC4", 27}, {"\xB4 F10 - Quit                    \xBA  "}}),
    Compose<65>({{"  \xBA RIGHT mouse button= SHIFT \xB3 Editing changes date - to keep\xBA  "}}),
    Compose<65>({{"  \xBA LEFT / CR in dialog boxes \xB3 the old one exit via SHIFT-F10\xBA  "}}),
    Compose<65>({{"  \xC8"}, {"\xCD", 27}, {"\xCF"}, {"\xCD", 31}, {"\xBC  "}}),
    BlankRow<65>(),
};

// clang-format on

// Every row between the two title rows and the last frame row has its divider in place.
consteval bool HelpDividerInPlace() {
    // Row 17 is the bottom frame row and is checked too. The bounds are fixed row numbers, so
    // adding or removing a help row means changing them.
    for (size_t r = 3; r <= 17; ++r) {
        // Index 30 is the 31st character; in the divider row, 3 + 27 characters stand before it.
        // The width check alone would miss a left column one character too long beside a right one
        // that is one too short. The accepted bytes are the single vertical line and its
        // junctions.
        const char c = kHelpRows[r].chars[30];
        if (c != '\xB3' && c != '\xC2' && c != '\xB4' && c != '\xCF') return false;
    }
    return true;
}
static_assert(HelpDividerInPlace());

// These arrays have to stay named objects: a ScreenTemplate holds only a span over the views, and
// the views in turn point into the row arrays above.
constexpr auto kCompareViews = RowViews(kCompareRows);
constexpr auto kProgressViews = RowViews(kProgressRows);
constexpr auto kAligningViews = RowViews(kAligningRows);
constexpr auto kHexConverterViews = RowViews(kHexConverterRows);
constexpr auto kSearchViews = RowViews(kSearchRows);
constexpr auto kSearchingViews = RowViews(kSearchingRows);
constexpr auto kMessageViews = RowViews(kMessageRows);
constexpr auto kHelpViews = RowViews(kHelpRows);

// The numbers are the first column and the offset from the middle row. They do not follow from the
// rows, so a template that gains or loses rows keeps its first row and moves its last one.
constexpr ScreenTemplate kCompare{kCompareViews, 5, -8};
constexpr ScreenTemplate kProgress{kProgressViews, 24, 1};
constexpr ScreenTemplate kAligning{kAligningViews, 24, 1};
constexpr ScreenTemplate kHexConverter{kHexConverterViews, 23, -6};
constexpr ScreenTemplate kSearch{kSearchViews, 3, -6};
constexpr ScreenTemplate kSearching{kSearchingViews, 24, -4};
constexpr ScreenTemplate kMessage{kMessageViews, 16, -5};
// With 19 rows an offset of -9 puts the tenth row on HalfRows, so equally many rows lie above and
// below it.
constexpr ScreenTemplate kHelp{kHelpViews, 8, -9};

}  // namespace

// The references are to constants that live as long as the program, so callers may keep them.
const ScreenTemplate& CompareTemplate() { return kCompare; }
const ScreenTemplate& ProgressTemplate() { return kProgress; }
const ScreenTemplate& AligningTemplate() { return kAligning; }
const ScreenTemplate& HexConverterTemplate() { return kHexConverter; }
const ScreenTemplate& SearchTemplate() { return kSearch; }
const ScreenTemplate& SearchingTemplate() { return kSearching; }
const ScreenTemplate& MessageTemplate() { return kMessage; }
const ScreenTemplate& HelpTemplate() { return kHelp; }

int TemplateFirstRow(const ProgramState& state, const ScreenTemplate& box) {
    // Worked out anew on each call, so the place follows a changed HalfRows. It can be negative:
    // with HalfRows 6 the help box would start at row -3.
    return state.geo.HalfRows + box.rows_from_half;
}

BoxPlace TemplatePlace(const ProgramState& state, const ScreenTemplate& box) {
    const int first_row = TemplateFirstRow(state, box);
    // Last column and last row are inclusive, hence the -1: the help box covers columns 8 to 8 +
    // 65 - 1 = 72. The final true is passed whatever AttrShadow holds.
    return BoxPlace{box.first_col, box.first_col + box.width() - 1, first_row,
                    first_row + box.height() - 1, true};
}

void DrawTemplate(ProgramState& state, const ScreenTemplate& box, int first_col, int first_row,
                  uint8_t attr) {
    // DrawShadow makes its own hide and show calls inside this pair, so the two pairs nest.
    MouseHide(state);
    for (int r = 0; r < box.height(); ++r) {
        const std::string_view row = box.rows[static_cast<size_t>(r)];
        for (int j = 0; j < static_cast<int>(row.size()); ++j) {
            // The cast undoes the sign a char may have: where char is signed, \xC9 is held as -55
            // and becomes 201 again.
            PutCell(state.screen, first_col + j, first_row + r,
                    static_cast<uint8_t>(row[static_cast<size_t>(j)]), attr);
        }
    }
    DrawShadow(state, first_col, first_row, first_col + box.width() - 1,
               first_row + box.height() - 1);
    MouseShow(state);
}

void DrawBox(ProgramState& state, const ScreenTemplate& box, uint8_t attr) {
    DrawTemplate(state, box, box.first_col, TemplateFirstRow(state, box), attr);
}

void DrawShadow(ProgramState& state, int first_col, int first_row, int last_col, int last_row) {
    const uint8_t shadow = state.scheme.AttrShadow;
    // Leaving before MouseHide keeps the hide and show calls paired.
    if (shadow == 0) return;
    MouseHide(state);
    // For a box on columns 16 to 63 and rows 7 to 12, this loop covers columns 18 to 65 of row 13,
    // and the next one columns 64 and 65 of rows 8 to 13. The two cells in the corner are set
    // twice, to the same value.
    for (int col = first_col + 2; col <= last_col + 2; ++col) {
        PutAttr(state.screen, col, last_row + 1, shadow);
    }
    for (int row = first_row + 1; row <= last_row + 1; ++row) {
        PutAttr(state.screen, last_col + 1, row, shadow);
        PutAttr(state.screen, last_col + 2, row, shadow);
    }
    MouseShow(state);
}

void FillCells(ProgramState& state, uint8_t ch, uint8_t attr, int first_col, int last_col,
               int row) {
    MouseHide(state);
    for (int col = first_col; col <= last_col; ++col) PutCell(state.screen, col, row, ch, attr);
    MouseShow(state);
}

void WriteCentredName(ProgramState& state, const std::string& bare_name, int row) {
    const std::string name = NameToScreenBytes(bare_name);
    // Measured after the conversion, because the bytes written to the screen decide the width. The
    // cap keeps the subtractions below from going negative.
    const int length = static_cast<int>(std::min<size_t>(name.size(), kScreenCols));
    // A length of 10 gives 70 / 2 + 1 = 36 on the 80 columns. The second operand matters for a
    // full row: with length 80 the formula gives 1, which would push the last character off the
    // row, and min gives 0.
    const int col = std::min((kScreenCols - length) / 2 + 1, kScreenCols - length);
    ConsoleGoto(state.screen, col, row);
    ConsoleWrite(state.screen, std::string_view(name).substr(0, static_cast<size_t>(length)));
}
