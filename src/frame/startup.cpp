// Start-up: names, files, terminal, frame, windows, then the main loop.
#include "frame/startup.h"

#include <string>

#include "frame/command_line.h"
#include "frame/exit.h"
#include "frame/main_loop.h"
#include "frame/usage_text.h"
#include "program_state.h"
#include "system/message_box.h"
#include "system/name_text.h"
#include "system/number_text.h"
#include "system/paths.h"
#include "view/file_window.h"
#include "view/pane_render.h"

namespace {

[[noreturn]] void EndBeforeScreen(ProgramState& state, const std::string& line, int code) {
    CloseShownFiles(state);
    state.host.error_line(state, line);
    HostEndProgram(state, code);
}

[[noreturn]] void ReportNotFound(ProgramState& state, const std::string& shown, int code) {
    EndBeforeScreen(state, "File not found " + PrintableName(shown), code);
}

// Opens the file of pane p and measures it; a failure ends the program with the code.
void OpenPaneFile(ProgramState& state, PaneId p, bool expanded, int code) {
    FileSlot& slot = state.view.file[p];
    if (!expanded) ReportNotFound(state, slot.OpenName, code);
    if (OpenFile(state.files, slot.OpenName, slot.file, OpenMode::Read) != 0) {
        ReportNotFound(state, slot.FullPath, code);
    }
}

void MeasurePaneFile(ProgramState& state, PaneId p, int code) {
    FileSlot& slot = state.view.file[p];
    slot.FileSize = FileLength(state.files, slot.file);
    if (FetchIoResult(state.files) != 0) ReportNotFound(state, slot.FullPath, code);
}

void InitialPaneState(ProgramState& state) {
    const Geometry& g = state.geo;
    for (PaneId p : {kUpperPane, kLowerPane}) {
        PaneState& pane = state.view.pane[p];
        pane = PaneState{};
        pane.CursorRow = g.FirstRow[p];
        pane.ThumbRow = g.FirstRow[p] + 1;
    }
    state.view.LastCursorCell = CursorCell{0, 1};
}

// Fills both windows from the start of each file; a failed read is fatal.
void FillStartWindows(ProgramState& state) {
    state.view.WindowBuffer.assign(2 * kWindowSize, 0);
    for (PaneId p : {kUpperPane, kLowerPane}) {
        state.view.pane[p].WindowBase = 0;
        if (!ReadPaneWindow(state, p)) MessageBox(state, kMessageDiskError, MessageKind::Fatal);
    }
}

}  // namespace

void RunProgram(ProgramState& state) {
    StartBrowsing(state);
    MainLoop(state);
}

void StartBrowsing(ProgramState& state) {
    FileSlot& first = state.view.file[kUpperPane];
    FileSlot& second = state.view.file[kLowerPane];
    const CommandLine line = ParseCommandLine(state.args);
    RunCommandLineMode(state, line);
    first.OpenName = line.first;
    second.OpenName = line.second;
    if (first.OpenName.empty() || second.OpenName.empty()) {
        state.host.error_line(state, kUsageLines[0]);
        EndBeforeScreen(state, std::string(kUsageLines[1]), 1);
    }

    // Both names are expanded before either file is opened, and both files are opened before
    // either is measured.
    const bool first_expanded = ExpandPath(state.files, first.OpenName, &first.FullPath);
    FetchIoResult(state.files);
    const bool second_expanded = ExpandPath(state.files, second.OpenName, &second.FullPath);
    FetchIoResult(state.files);
    OpenPaneFile(state, kUpperPane, first_expanded, 2);
    OpenPaneFile(state, kLowerPane, second_expanded, 3);
    MeasurePaneFile(state, kUpperPane, 2);
    MeasurePaneFile(state, kLowerPane, 3);
    for (PaneId p : {kUpperPane, kLowerPane}) {
        if (state.view.file[p].FileSize == 0) {
            EndBeforeScreen(state, "ERROR - " + PrintableName(state.view.file[p].FullPath) +
                                       " is a null file", 2);
        }
    }
    for (FileSlot* slot : {&first, &second}) {
        const SplitName parts = SplitPath(slot->FullPath);
        slot->BareName = parts.name + parts.extension;
    }

    // Only now is a terminal needed.
    DisplayFacts facts;
    std::string why;
    if (!state.host.take_over(state, &facts, &why)) EndBeforeScreen(state, why, 1);
    state.monochrome = facts.monochrome;
    state.scheme = SelectColorScheme(facts.monochrome);
    state.screen = TextScreen{};
    state.screen.rows = facts.rows;
    state.geo = ComputeGeometry(facts.rows);
    InitialPaneState(state);
    state.ActivePane = kUpperPane;
    state.SyncMode = true;
    state.LastKey = 1;

    SaveScreen(state, SaveSlot::UserScreen);
    DrawFrame(state);
    HideCursor(state);
    FillStartWindows(state);
    for (PaneId p : {kUpperPane, kLowerPane}) {
        state.view.pane[p].ThumbStep = ComputeThumbStep(state, p);
        state.view.file[p].SavedTime = GetFileStamp(state.files, state.view.file[p].file);
    }
    state.ActivePane = kLowerPane;
    LoadAndDrawPane(state, kLowerPane);
    state.ActivePane = kUpperPane;
    LoadAndDrawPane(state, kUpperPane);
    PlaceCursor(state, kUpperPane);
}
