// The program-state record: all mutable state of one run, in one place.
//
// A test makes a fresh record, fills in its host and runs the program over it. Sub-records
// belong to their modules; the fields shared across modules carry the names the behaviour uses.
//
// A module includes this record and the modules below it; the record includes no command. A
// command's sub-record has a types-only header of its own beside the command's header
// (commands/hex_converter_state.h, say), so that a change to a command's header rebuilds only
// the files that use the command. The host and system headers included here lie below every
// module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/compare_report_state.h"
#include "commands/difference_map_state.h"
#include "commands/hex_converter_state.h"
#include "commands/load_new_file_state.h"
#include "commands/search_target.h"
#include "host/host.h"
#include "host/text_screen.h"
#include "system/color_scheme.h"
#include "system/file_access.h"
#include "system/keyboard.h"
#include "system/mouse_state.h"
#include "system/screen_services.h"
#include "system/shown_boxes.h"
#include "view/aligned_state.h"
#include "view/geometry.h"
#include "view/pane_state.h"

// Which box is open (ModalState); Browsing while none is. The key reader and the mouse act on
// it. The values are fixed: the headless driver hands them through the host's note as numbers.
enum class Modal : int {
    Browsing = 0,
    Help = 1,
    Compare = 2,
    HexConverter = 3,
    ByteEditor = 4,
    GoTo = 5,
    Search = 7,
    DifferenceMap = 8,
    NewFile = 9,
    Message = 11,
};

struct ProgramState {
    Host host;  // the host's entries and its own record

    std::vector<std::string> args;  // the words the shell passed, program name first

    TextScreen screen;
    ScreenSaveSlots saves;
    ShownBoxes boxes;  // the boxes on the screen, for the redraw after a size change
    ColorScheme scheme = kColourScheme;
    bool monochrome = false;
    Geometry geo;
    FileLayer files;
    KeyboardState keyboard;
    MouseState mouse;
    ViewState view;
    SearchTarget search;
    HexConverterState converter;
    NewFileBox new_file;
    DifferenceMapState difference_map;
    ReportState report;
    AlignedViewState aligned;

    KeyCode LastKey = 1;
    PaneId ActivePane = kUpperPane;
    bool SyncMode = true;
    Modal ModalState = Modal::Browsing;
    bool InsertMode = true;
    bool MouseAbsent = true;  // the host reports no mouse: every mouse report is dropped
    bool MouseBusy = false;   // a long run works: clicks made meanwhile are dropped
    bool ReadOnly = false;    // started with --read-only: no shown file is written or re-timed
};
