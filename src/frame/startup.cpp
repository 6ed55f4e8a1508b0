// Start-up: names, files, terminal, frame, windows, then the main loop.
#include "frame/startup.h"

#include <string>
#include <utility>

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
#include "view/pane_file.h"
#include "view/pane_render.h"

namespace {

[[noreturn]] void EndBeforeScreen(ProgramState& state, const std::string& line, int code) {
    CloseShownFiles(state);
    HostErrorLine(state.host, line);
    HostEndProgram(state.host, code);
}

// What follows "File not found NAME" for a name that exists but was refused, so that the user is
// not told that an existing file is missing: " (a directory)", " (not a regular file)", or the
// system's own text in lower case (" (permission denied)"); nothing for a name that does not
// exist.
std::string RefusalSuffix(const OpenRefusal& refusal) {
    switch (refusal.kind) {
        case OpenRefusalKind::None:
        case OpenRefusalKind::Missing:
            return "";
        case OpenRefusalKind::Directory:
            return " (a directory)";
        case OpenRefusalKind::NotRegularFile:
            return " (not a regular file)";
        case OpenRefusalKind::Changed:
            return " (replaced while it was being opened)";
        case OpenRefusalKind::SystemError:
            break;
    }
    std::string text = refusal.reason;
    if (text.empty()) return "";
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return " (" + text + ")";
}

[[noreturn]] void ReportNotFound(ProgramState& state, const std::string& shown, int code,
                                 const std::string& why = "") {
    EndBeforeScreen(state, "File not found " + PrintableName(shown) + why, code);
}

// Opens the file of pane p; a failure ends the program with the code, naming the expanded name
// and why an existing name was refused, or the name as given when it could not be expanded
// (then nothing is opened).
void OpenPaneFile(ProgramState& state, PaneId p, bool expanded, int code) {
    FileSlot& slot = state.view.file[p];
    if (!expanded) ReportNotFound(state, slot.OpenName, code);
    if (OpenNamedFile(state.files, slot) != OpenOutcome::Opened) {
        ReportNotFound(state, slot.FullPath, code, RefusalSuffix(state.files.LastRefusal));
    }
}

// Measures the file of pane p; a failure ends the program with the code. Gives NullFile for an
// empty file, which the caller refuses once both files are measured.
OpenOutcome MeasurePaneFile(ProgramState& state, PaneId p, int code) {
    FileSlot& slot = state.view.file[p];
    const OpenOutcome measured = MeasureOpenedFile(state.files, slot);
    if (measured == OpenOutcome::NotFound) ReportNotFound(state, slot.FullPath, code);
    return measured;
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
    const std::string& first_name = line.first;
    const std::string& second_name = line.second;
    if (first_name.empty() || second_name.empty()) {
        HostErrorLine(state.host, kUsageLines[0]);
        EndBeforeScreen(state, std::string(kUsageLines[1]), 1);
    }

    // Both names are expanded before either file is opened, and both files are opened before
    // either is measured; of two refusals at one step the first file's is reported.
    const bool first_expanded = NamePaneFile(state.files, first_name, PathForm::Expanded, first);
    const bool second_expanded = NamePaneFile(state.files, second_name, PathForm::Expanded, second);
    OpenPaneFile(state, kUpperPane, first_expanded, 2);
    OpenPaneFile(state, kLowerPane, second_expanded, 3);
    const OpenOutcome first_measured = MeasurePaneFile(state, kUpperPane, 2);
    const OpenOutcome second_measured = MeasurePaneFile(state, kLowerPane, 3);
    for (const auto& [slot, measured] :
         {std::pair{&first, first_measured}, std::pair{&second, second_measured}}) {
        if (measured == OpenOutcome::NullFile) {
            EndBeforeScreen(state, "ERROR - " + PrintableName(slot->FullPath) + " is a null file",
                            2);
        }
    }

    // Only now is a terminal needed.
    DisplayFacts facts;
    std::string why;
    if (!HostTakeOver(state.host, &facts, &why)) EndBeforeScreen(state, why, 1);
    state.monochrome = facts.monochrome;
    state.MouseAbsent = !facts.mouse;
    state.scheme = SelectColorScheme(facts.monochrome);
    state.screen = MakeTextScreen(facts.rows);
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
    }
    state.ActivePane = kLowerPane;
    LoadAndDrawPane(state, kLowerPane);
    state.ActivePane = kUpperPane;
    LoadAndDrawPane(state, kUpperPane);
    PlaceCursor(state, kUpperPane);
}
