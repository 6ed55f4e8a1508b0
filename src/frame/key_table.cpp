// The key table: every binding of the program, as data.
#include <array>

#include "commands/aligned_view.h"
#include "commands/byte_editor.h"
#include "commands/compare_report.h"
#include "commands/difference_map.h"
#include "commands/go_to.h"
#include "commands/hex_converter.h"
#include "commands/load_new_file.h"
#include "commands/match_byte.h"
#include "commands/realign.h"
#include "commands/search_dialog.h"
#include "commands/search_engine.h"
#include "frame/exit.h"
#include "frame/main_loop.h"
#include "frame/mouse_commands.h"
#include "frame/pane_commands.h"
#include "program_state.h"
#include "system/help_screen.h"
#include "view/navigation.h"

namespace {

// A navigation handler takes the pane as an argument, because RunKeyCommand calls it once for the
// active pane and, with SyncMode on, first for the other one. The run pointer stays null.
constexpr KeyBinding Nav(KeyCode code, void (*handler)(ProgramState&, int)) {
    return KeyBinding{code, CommandKind::Navigation, handler, nullptr};
}
// A command gets only the state and is called once. It must deal with SyncMode itself, which is
// why the three mouse codes are bound with Cmd although they move the cursor or the view.
constexpr KeyBinding Cmd(KeyCode code, void (*command)(ProgramState&)) {
    return KeyBinding{code, CommandKind::Command, nullptr, command};
}

// The array's size is deduced from its rows, so adding a binding needs no count changed. Keep each
// code unique: FindKeyBinding stops at the first match and a later duplicate would never run. Two
// codes may share a handler, as CtrlEnd and CtrlPgDn do. While the aligned view is on,
// RunAlignedKey sees a key first, and the table is consulted only if it declines.
constexpr std::array kKeyTable{
    Cmd(key::Tab, SwitchPanes),
    Cmd(key::Enter, ToggleSync),
    Cmd(key::Esc, QuitProgram),
    Cmd(key::Space, SwitchPanes),
    Cmd(key::F1, ShowHelp),
    Cmd(key::F2, CompareReport),
    Cmd(key::F3, HexConverter),
    Cmd(key::F4, ByteEditor),
    Cmd(key::F5, GotoAddress),
    Cmd(key::F6, Realign),
    Cmd(key::F7, SearchCommand),
    Cmd(key::F8, DifferenceMapCommand),
    Cmd(key::F9, LoadNewFile),
    Cmd(key::Plus, NextDifference),
    Cmd(key::Minus, PreviousDifference),
    Cmd(key::ShiftF4, MatchByte),
    Cmd(key::ShiftF6, ToggleAlignedView),
    Cmd(key::ShiftF7, SearchAgain),
    Cmd(key::F10, QuitProgram),
    Cmd(key::ShiftF10, QuitRestoringStamps),
    Cmd(key::ByteClicked, PlaceCursorOnClickedByte),
    Cmd(key::ThumbDragged, DragThumb),
    Cmd(key::WheelScrolled, ScrollByWheel),
    Nav(key::Home, StartOfLine),
    Nav(key::Up, LineUp),
    Nav(key::PgUp, PageUp),
    Nav(key::Left, ByteBack),
    Nav(key::Right, ByteForward),
    Nav(key::End, EndOfLine),
    Nav(key::Down, LineDown),
    Nav(key::PgDn, PageDown),
    Nav(key::CtrlLeft, ViewBackByte),
    Nav(key::CtrlRight, ViewForwardByte),
    Nav(key::CtrlEnd, EndOfFile),
    Nav(key::CtrlPgDn, EndOfFile),
    Nav(key::CtrlHome, StartOfFile),
    Nav(key::CtrlPgUp, StartOfFile),
    Nav(key::CtrlUp, ViewUpLine),
    Nav(key::CtrlDown, ViewDownLine),
};

}  // namespace

// The rows are contiguous, so a caller can walk them from here for KeyTableSize entries.
const KeyBinding* KeyTableBegin() { return kKeyTable.data(); }
size_t KeyTableSize() { return kKeyTable.size(); }

const KeyBinding* FindKeyBinding(KeyCode code) {
    for (const KeyBinding& binding : kKeyTable) {
        // The address stays valid for the whole run, because the table has static storage.
        if (binding.code == code) return &binding;
    }
    // RunKeyCommand takes null as an unbound key and does nothing.
    return nullptr;
}
