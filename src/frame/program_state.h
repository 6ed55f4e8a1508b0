// The program-state record: all mutable state of one run, in one place.
//
// A test makes a fresh record, fills its host table and runs the program over it. Sub-records
// belong to their modules; the fields shared across modules carry the names the behaviour uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/search_target.h"
#include "host/host.h"
#include "host/text_screen.h"
#include "system/color_scheme.h"
#include "system/file_access.h"
#include "system/keyboard.h"
#include "system/screen_services.h"
#include "view/geometry.h"
#include "view/pane_state.h"

// ModalState values: which box is open; 0 while browsing.
namespace modal {
constexpr int Browsing = 0;
constexpr int Help = 1;
constexpr int Compare = 2;
constexpr int HexConverter = 3;
constexpr int ByteEditor = 4;
constexpr int GoTo = 5;
constexpr int Search = 7;
constexpr int NewFile = 9;
constexpr int Message = 11;
}  // namespace modal

struct ProgramState {
    HostOps host{};
    void* host_data = nullptr;  // the host's own record

    std::vector<std::string> args;  // the words the shell passed, program name first

    TextScreen screen;
    ScreenSaveSlots saves;
    ColorScheme scheme = kColourScheme;
    bool monochrome = false;
    Geometry geo;
    FileLayer files;
    KeyboardState keyboard;
    ViewState view;
    SearchTarget search;

    KeyCode LastKey = 1;
    PaneId ActivePane = kUpperPane;
    bool SyncMode = true;
    int ModalState = modal::Browsing;
    bool InsertMode = true;
    bool MouseAbsent = true;
    bool MouseBusy = false;
};
