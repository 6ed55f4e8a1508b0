// The F2 command: the Compare box, the progress box and the report.
#include "commands/compare_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "commands/report_target.h"
#include "commands/report_writer.h"
#include "program_state.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/line_editor.h"
#include "system/message_box.h"
#include "system/name_text.h"

namespace {

constexpr int kFieldCells = kReportFieldRight - kReportFieldLeft + 1;
constexpr uint8_t kBarDoneAttr = 0x00;  // black on black
constexpr uint8_t kLightGrey = 7;
constexpr int kFirstNameRow = 4;  // below HalfRows; the second name two rows lower
constexpr int kReportBarRow = 7;  // below HalfRows
constexpr uint8_t kCyan = 3;

int FieldRow(const ProgramState& state) { return state.geo.HalfRows - 5; }

// Draws the Compare box with ReportTarget in its field and lets the user edit it; gives false
// when the command is to end without a report (Esc, no name, "con").
bool AskReportTarget(ProgramState& state) {
    const int row = FieldRow(state);
    LineCursor(state);
    state.InsertMode = true;
    DrawBox(state, CompareTemplate(), state.scheme.AttrBox);
    FillCells(state, 0, state.scheme.AttrField, kReportFieldLeft, kReportFieldRight, row);
    const std::string& shown = state.report.ReportTarget;
    for (size_t i = 0; i < shown.size() && i < static_cast<size_t>(kFieldCells); ++i) {
        PutChar(state.screen, kReportFieldLeft + static_cast<int>(i), row,
                static_cast<uint8_t>(shown[i]));
    }
    MouseShow(state);
    LineEditRules rules;
    rules.clear_attr = state.scheme.AttrField;
    const EditResult result = EditLine(state, kReportFieldLeft, kReportFieldRight, row,
                                       ExitOn({EditResult::Esc, EditResult::Enter}), rules);

    // The name is the field's printable characters other than the blank, wherever they stand;
    // the field's row is the one now (a size change may have moved the box).
    state.report.ReportTarget =
        FieldName(state, kReportFieldLeft, kReportFieldRight, FieldRow(state));
    return result != EditResult::Esc && !NamesNoFile(state.report.ReportTarget);
}

}  // namespace

void ShowBothFilesBox(ProgramState& state, const ScreenTemplate& box) {
    const int half = state.geo.HalfRows;
    HideCursor(state);
    MouseHide(state);
    DrawBox(state, box, state.scheme.AttrBox);
    ConsoleSetBackground(state.screen, kLightGrey);
    WriteCentredName(state, state.view.file[kUpperPane].BareName, half + kFirstNameRow);
    WriteCentredName(state, state.view.file[kLowerPane].BareName, half + kFirstNameRow + 2);
    MouseShow(state);
}

// Cells 28 to 28 + m, m the 25ths of `total` done.
void DrawProgressBar(ProgramState& state, int64_t done, int64_t total) {
    const double part = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int m = std::clamp(static_cast<int>(std::trunc(part * (kReportBarCells - 1))), 0,
                             kReportBarCells - 1);
    MouseHide(state);
    for (int col = kReportBarFirstCol; col <= kReportBarFirstCol + m; ++col) {
        PutAttr(state.screen, col, state.geo.HalfRows + kReportBarRow, kBarDoneAttr);
    }
    MouseShow(state);
}

namespace {

// Compares, writes, closes the report file and says what went wrong.
void RunReport(ProgramState& state, DiskFile& target) {
    state.MouseBusy = true;
    const ReportResult result = WriteCompareReport(
        state.files, ShownFilesRequest(state, target), [&state] { return EscTyped(state); },
        [&state](int64_t compared, int64_t length) { DrawProgressBar(state, compared, length); });
    state.report.DifferenceCount = result.DifferenceCount;
    CloseFile(state.files, target);
    // A close can be the first to hear of a write the disk could not take.
    const bool close_failed = FetchIoResult(state.files) != 0;
    const bool ran_through =
        result.outcome == ReportOutcome::Finished || result.outcome == ReportOutcome::Stopped;
    if (!ran_through || close_failed) {
        MessageBox(state, kMessageDiskError, MessageKind::Warning);
    }
    ConsoleSetBackground(state.screen, kCyan);
    CloseBox(state);
    DropWaitingKeys(state);
    state.MouseBusy = false;
}

}  // namespace

ReportRequest ShownFilesRequest(ProgramState& state, DiskFile& target) {
    ReportRequest request;
    FileSlot& first = state.view.file[kUpperPane];
    FileSlot& second = state.view.file[kLowerPane];
    request.first = ReportSide{&first.file, first.FileSize, first.BareName, first.FullPath};
    request.second = ReportSide{&second.file, second.FileSize, second.BareName, second.FullPath};
    request.target = &target;
    return request;
}

ComparedFiles ShownComparedFiles(ProgramState& state) {
    return ComparedFiles{&state.view.file[kUpperPane].file, &state.view.file[kLowerPane].file};
}

void CompareReport(ProgramState& state) {
    OpenBox(state, Modal::Compare, BoxBar::Switch, PlaceOfTemplate<CompareTemplate>,
            RightClickConfirms);
    if (!AskReportTarget(state)) {
        HideCursor(state);
        CloseBox(state);
        return;
    }
    DiskFile target;
    uint16_t code = 0;
    const TargetOutcome outcome = OpenReportTarget(state.files, state.report.ReportTarget,
                                                   ShownComparedFiles(state), target, &code);
    if (outcome != TargetOutcome::Opened) {
        MessageBox(state, kMessageCannotCreate, MessageKind::Warning);
        HideCursor(state);
        CloseBox(state);
        return;
    }
    // The run shows no box that waits for keys: a size change meanwhile waits until it ends.
    NoteBoxGone(state, SaveSlot::UnderBox);
    ShowBothFilesBox(state, ProgressTemplate());
    RunReport(state, target);
}
