// Start-up: names, files, terminal, frame, windows, then the main loop.
#include "frame/startup.h"

#include <string>

#include "frame/command_line.h"
#include "frame/exit.h"
#include "frame/main_loop.h"
#include "frame/opening_message.h"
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

// Declared noreturn, so the checks in StartBrowsing go on below the call without an else. It is
// used only while the host has not taken over the terminal, when the message can still go out as a
// plain line.
[[noreturn]] void EndBeforeScreen(ProgramState& state, const std::string& line, int code) {
    CloseShownFiles(state);
    HostErrorLine(state.host, line);
    HostEndProgram(state.host, code);
}

// Reads the rows from state.geo, so ComputeGeometry must have run first. Assigning a fresh
// PaneState drops everything else the pane held.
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
    // One buffer serves both panes, kWindowSize bytes each; it gets its size and is zeroed before
    // either read.
    state.view.WindowBuffer.assign(2 * kWindowSize, 0);
    for (PaneId p : {kUpperPane, kLowerPane}) {
        state.view.pane[p].WindowBase = 0;
        if (!ReadPaneWindow(state, p)) MessageBox(state, kMessageDiskError, MessageKind::Fatal);
    }
}

}  // namespace

// May be noreturn only because MainLoop does not come back: the program ends through the host.
void RunProgram(ProgramState& state) {
    StartBrowsing(state);
    MainLoop(state);
}

void StartBrowsing(ProgramState& state) {
    const CommandLine line = ParseCommandLine(state.args);
    // Modes such as --help end the program inside this call, so what follows is for browsing alone
    // and may treat missing names as an error.
    RunCommandLineMode(state, line);
    state.ReadOnly = line.read_only;
    if (line.first.empty() || line.second.empty()) {
        HostErrorLine(state.host, kUsageLines[0]);
        EndBeforeScreen(state, std::string(kUsageLines[1]), 1);
    }

    // Of a refused file, the upper pane's ends with 2, the lower pane's with 3; an empty
    // file ends with 2 in either pane.
    const OpeningRefusal refusal =
        OpenBothFiles(state.files, line.first, line.second, state.view.file);
    if (refusal.step != OpeningStep::None) {
        // The whole "or" is the condition of the choice: a missing lower file fails both tests and
        // gives 3, an empty lower file passes the first and gives 2.
        const int code =
            refusal.step == OpeningStep::NullFile || refusal.pane == kUpperPane ? 2 : 3;
        EndBeforeScreen(state, OpeningRefusalLine(state.view.file, refusal), code);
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
    // Needs the geometry set just above; with an older one the cursor and thumb rows would not fit
    // this terminal's height.
    InitialPaneState(state);
    state.ActivePane = kUpperPane;
    state.SyncMode = true;
    state.LastKey = 1;

    // Must come before DrawFrame, so that the slot keeps the screen as it was without the frame.
    SaveScreen(state, SaveSlot::UserScreen);
    DrawFrame(state);
    HideCursor(state);
    // Comes after the frame, since a failed read is told in a message box on the screen.
    FillStartWindows(state);
    for (PaneId p : {kUpperPane, kLowerPane}) {
        state.view.pane[p].ThumbStep = ComputeThumbStep(state, p);
    }
    // Each pane is made active while it is loaded and drawn. The upper one goes last, so browsing
    // starts with it active and the cursor in it.
    state.ActivePane = kLowerPane;
    LoadAndDrawPane(state, kLowerPane);
    state.ActivePane = kUpperPane;
    LoadAndDrawPane(state, kUpperPane);
    PlaceCursor(state, kUpperPane);
}
