// The numbered message box: a warning returns with the screen as it was; a fatal message ends
// the program with exit code 3 once the user presses Enter or Esc.
//
// While the box is up ModalState is Message, the numbers-only key bar shows and the text cursor
// is hidden; the box is white on red (kMessageBoxAttr) with its OK button in AttrBox, and any key
// whose low 8 bits are neither 13 nor 27 is ignored. A warning puts back the screen it saved in
// UnderMessage and the ModalState it found; over the browsing screen (and without the shifted
// bar) it shows the normal key bar again; it leaves the console's attribute at AttrTitle and the
// text cursor hidden. A fatal message ends through ExitProgram, which gives the terminal back.
// A size change while it waits draws the screen anew with the box again centred
// (box_scaffold.h); it goes on waiting.
#pragma once

#include <cstdint>
#include <string_view>

struct ProgramState;

constexpr int kMessageCannotCreate = 1;
constexpr int kMessageDiskError = 2;
constexpr int kMessageCannotOpen = 3;
constexpr int kMessageNoTarget = 4;
constexpr int kMessageNotFound = 5;
constexpr int kMessageNullFile = 6;
// Shown only when the program was started with --read-only and a key would write a file.
constexpr int kMessageReadOnly = 7;
// Shown when the alignment of the two files would need more records than it may take.
constexpr int kMessageTooManyDifferences = 8;

constexpr uint8_t kMessageBoxAttr = 0x4F;
// The OK button's cells: columns 37-40 of the row two above the middle row.
constexpr int kMessageOkFirstCol = 37;
constexpr int kMessageOkLastCol = 40;
constexpr int kMessageOkRowFromHalf = -2;
constexpr int kFatalMessageExit = 3;

enum class MessageKind { Warning, Fatal };

// The stored text of message 1-8, with the blanks that centre it in the box.
std::string_view MessageText(int number);

void MessageBox(ProgramState& state, int number, MessageKind kind);
