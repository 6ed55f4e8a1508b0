// The "New File" box and the switch of the active pane to the file it names.
#include "commands/load_new_file.h"

#include <utility>

#include "commands/aligned_view.h"
#include "commands/compare_report.h"
#include "commands/difference_map.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/line_editor.h"
#include "system/message_box.h"
#include "view/pane_file.h"
#include "view/pane_render.h"

namespace {

constexpr int kTitleCol = 33;
constexpr int kPromptCol = kReportFieldLeft;

// Written over the compare box's own title and prompt; the field is the compare box's too.
constexpr std::string_view kTitle = "\xCD New File \xCD";
constexpr std::string_view kPrompt = "Load new file:                         ";
static_assert(kPrompt.size() == 39);

void DrawNewFileBox(ProgramState& state, const NewFileField& field) {
    const int h = state.geo.HalfRows;
    MouseHide(state);
    DrawBox(state, CompareTemplate(), state.scheme.AttrBox);
    FillCells(state, 0, kLineFieldAttr, field.left, field.right, field.row);
    state.screen.text_attr = state.scheme.AttrBox;
    ConsoleWriteAt(state.screen, kTitleCol, h - 7, kTitle);
    ConsoleWriteAt(state.screen, kPromptCol, h - 6, kPrompt);
    ConsoleWriteAt(state.screen, field.left, field.row, state.new_file.LastLoadName);
    MouseShow(state);
}

// Closes the box over a refused name, after its message.
void RefuseName(ProgramState& state, int message) {
    MessageBox(state, message, MessageKind::Warning);
    HideCursor(state);
    CloseBox(state);
}

}  // namespace

NewFileField NewFileFieldCells(const ProgramState& state) {
    return NewFileField{kReportFieldLeft, kReportFieldRight, state.geo.HalfRows - 5};
}

void LoadNewFile(ProgramState& state) {
    const NewFileField field = NewFileFieldCells(state);
    OpenBox(state, Modal::NewFile, BoxBar::Switch, PlaceOfTemplate<CompareTemplate>,
            RightClickConfirms);
    LineCursor(state);
    state.InsertMode = true;
    DrawNewFileBox(state, field);

    const EditResult result = EditLine(state, field.left, field.right, field.row,
                                       ExitOn({EditResult::Esc, EditResult::Enter}));
    // The field where it stands now: a size change may have moved the box.
    const NewFileField now = NewFileFieldCells(state);
    state.new_file.LastLoadName = FieldName(state, now.left, now.right, now.row);
    const std::string& name = state.new_file.LastLoadName;
    if (result == EditResult::Esc || NamesNoFile(name)) {
        HideCursor(state);
        CloseBox(state);
        return;
    }

    // The name is tested with nothing changed yet; the descriptor that passes is the one shown.
    FileSlot opened;
    const OpenOutcome outcome = OpenFileForPane(state.files, name, PathForm::AsTyped, opened);
    if (outcome == OpenOutcome::NotFound) {
        RefuseName(state, kMessageCannotOpen);
        return;
    }
    if (outcome == OpenOutcome::NullFile) {
        RefuseName(state, kMessageNullFile);
        return;
    }

    RestoreScreen(state, SaveSlot::UnderBox);
    const PaneId p = state.ActivePane;
    if (state.SyncMode) {
        const PaneId q = OtherPane(p);
        ShowPaneFromStart(state, q);
        PlaceCursor(state, q);
    }
    InstallPaneFile(state, p, std::move(opened));
    DropDifferenceMap(state);
    DropAlignment(state);
    HideCursor(state);
    LeaveBox(state);
}
