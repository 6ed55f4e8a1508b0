// The numbered message box.
#include "system/message_box.h"

#include <array>

#include "frame/exit.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"

namespace {

constexpr std::array<std::string_view, 8> kMessages{
    "         Unable to create file",       "            Disk I/O error",
    "          Unable to open file",        "          No target specified",
    "           Target not found  ",        "              Null file",
    " Read-only: started with --read-only", "     Too many differences to align",
};

constexpr int kTextCol = 20;     // on row H - 3
constexpr int kWarningCol = 34;  // over the title on row H - 4

}  // namespace

std::string_view MessageText(int number) {
    ZRV_ASSERT(number >= 1 && number <= static_cast<int>(kMessages.size()));
    return kMessages[static_cast<size_t>(number - 1)];
}

void MessageBox(ProgramState& state, int number, MessageKind kind) {
    const std::string_view text = MessageText(number);
    const int h = state.geo.HalfRows;
    const Modal outer_modal_state = state.ModalState;
    OpenBox(state, Modal::Message, BoxBar::Switch, PlaceOfTemplate<MessageTemplate>, nullptr,
            SaveSlot::UnderMessage);
    HideCursor(state);

    DrawBox(state, MessageTemplate(), kMessageBoxAttr);
    for (int col = kMessageOkFirstCol; col <= kMessageOkLastCol; ++col) {
        PutAttr(state.screen, col, h + kMessageOkRowFromHalf, state.scheme.AttrBox);
    }
    state.screen.text_attr = kMessageBoxAttr;
    ConsoleWriteAt(state.screen, kTextCol, h - 3, text);
    if (kind == MessageKind::Warning) ConsoleWriteAt(state.screen, kWarningCol, h - 4, " Warning");
    MouseShow(state);

    for (KeyCode code = ReadKeyCode(state); !ClosesBox(code); code = ReadKeyCode(state)) {
        // Drawn again centred for the new size, still waiting for its answer.
        if (code == key::Resize) RedrawForResize(state);
    }

    if (kind == MessageKind::Fatal) ExitProgram(state, kFatalMessageExit);
    // Over a box, or over the shifted bar, the restored screen's key bar is the right one.
    const bool to_normal_bar =
        outer_modal_state == Modal::Browsing && !state.keyboard.ShiftBarShown;
    CloseBox(state, to_normal_bar ? BoxBar::Switch : BoxBar::Keep, SaveSlot::UnderMessage,
             outer_modal_state);
}
