// The usage, help and version texts.
#include "frame/usage_text.h"

namespace {

// The command forms beyond the usage lines, each with what it does.
constexpr std::array<std::array<std::string_view, 2>, 6> kForms = {{
    {"zrv -- FILE1 FILE2", "the same, for names that begin with \"-\""},
    {"zrv --read-only FILE1 FILE2", "the same; no shown file is ever written"},
    {"zrv --report OUT FILE1 FILE2", "the F2 report to OUT (- standard output)"},
    {"zrv --edits FILE1 FILE2", "the edits that make FILE2 of FILE1"},
    {"zrv --help", "this text"},
    {"zrv --version", "the version and its release date"},
}};

constexpr std::string_view kAbout[] = {
    "Shows two files one above the other as hex and character dumps, marks the bytes",
    "where they differ and scrolls both in step.",
};

// The aligned view in a few words, after the keys.
constexpr std::string_view kAlignedView[] = {
    "Shift-F6 shows both files as an alignment: bytes that only one file has stand",
    "opposite gaps, so that equal data sits side by side after an insertion; there",
    "\"+\" and \"-\" go to the next and the previous edit. The report (F2, --report) is",
    "always positional: it pairs the bytes at the same offsets.",
};

// clang-format off
constexpr KeySummaryLine kKeySummary[] = {
    {"arrows", "move the cursor; at a page's edge the view moves",
     {key::Up, key::Down, key::Left, key::Right}},
    {"PgUp PgDn", "page up, page down", {key::PgUp, key::PgDn}},
    {"Home End", "start, end of the line", {key::Home, key::End}},
    {"Ctrl-Home Ctrl-PgUp", "start of the file", {key::CtrlHome, key::CtrlPgUp}},
    {"Ctrl-End Ctrl-PgDn", "end of the file", {key::CtrlEnd, key::CtrlPgDn}},
    {"Ctrl-Up Ctrl-Down", "move the view a line, the cursor stays on its byte",
     {key::CtrlUp, key::CtrlDown}},
    {"Ctrl-Left Ctrl-Right", "move the view a byte", {key::CtrlLeft, key::CtrlRight}},
    {"Tab Space", "switch between the upper and the lower pane", {key::Tab, key::Space}},
    {"Enter", "sync on or off", {key::Enter}},
    {"+ -", "next, previous difference", {key::Plus, key::Minus}},
    {"F1", "help", {key::F1}},
    {"F2", "write a report of every differing byte to a file", {key::F2}},
    {"F3", "hex converter", {key::F3}},
    {"F4", "edit the byte under the cursor (Enter writes it)", {key::F4}},
    {"Shift-F4", "copy the other pane's byte at the cursor into the file", {key::ShiftF4}},
    {"F5", "go to address", {key::F5}},
    {"F6", "realign the other view on the bytes at the cursor", {key::F6}},
    {"Shift-F6", "aligned view on or off: inserted bytes opposite gaps", {key::ShiftF6}},
    {"F7", "search", {key::F7}},
    {"Shift-F7", "repeat the last search or difference step", {key::ShiftF7}},
    {"F8", "map of where the files differ", {key::F8}},
    {"F9", "load another file into the active pane", {key::F9}},
    {"Esc F10", "quit", {key::Esc, key::F10}},
    {"Shift-F10", "quit, giving both files back their modification times", {key::ShiftF10}},
    // Taken by the key reader wherever the program waits for a key, so bound to no command.
    {"Ctrl-Z", "suspend; the shell's fg brings the program back", {key::None}},
};
// clang-format on

constexpr size_t kFormColumn = 28;  // where the explanation of a command form starts
constexpr size_t kKeysColumn = 24;  // where the explanation of a key starts

// Two columns: the indent and the first, padded to the width (at least one blank), then the
// second.
std::string Columns(std::string_view indent, std::string_view left, size_t width,
                    std::string_view right) {
    std::string line(indent);
    line += left;
    line.append(line.size() < width ? width - line.size() : 1, ' ');
    line += right;
    line += '\n';
    return line;
}

}  // namespace

const KeySummaryLine* KeySummaryBegin() { return kKeySummary; }
size_t KeySummarySize() { return std::size(kKeySummary); }

std::string HelpText() {
    std::string text;
    for (std::string_view line : kUsageLines) {
        text += line;
        text += '\n';
    }
    for (const auto& [form, does] : kForms) text += Columns("       ", form, kFormColumn, does);
    text += '\n';
    for (std::string_view line : kAbout) {
        text += line;
        text += '\n';
    }
    text += "\nKeys:\n";
    for (const KeySummaryLine& line : kKeySummary) {
        text += Columns("  ", line.keys, kKeysColumn, line.does);
    }
    text += '\n';
    for (std::string_view line : kAlignedView) {
        text += line;
        text += '\n';
    }
    text += "\nThe manual page (man zrv) tells more.\n";
    return text;
}

// GEMELON_VERSION and GEMELON_RELEASE_DATE come from the build, as for the help box.
std::string VersionLine() {
    return std::string("Gemelon ") + GEMELON_VERSION + " " + GEMELON_RELEASE_DATE;
}
