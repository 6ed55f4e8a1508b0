// The fourteen navigation handlers. Each moves one pane; the dispatcher runs it for the other
// pane first and then for the active pane while sync is on.
#pragma once

#include "host/host.h"
#include "view/geometry.h"

struct ProgramState;

using NavigationHandler = void (*)(ProgramState& state, PaneId p);

void LineUp(ProgramState& state, PaneId p);
void LineDown(ProgramState& state, PaneId p);
void ByteBack(ProgramState& state, PaneId p);
void ByteForward(ProgramState& state, PaneId p);
void ViewUpLine(ProgramState& state, PaneId p);
void ViewDownLine(ProgramState& state, PaneId p);
void ViewBackByte(ProgramState& state, PaneId p);
void ViewForwardByte(ProgramState& state, PaneId p);
void PageUp(ProgramState& state, PaneId p);
void PageDown(ProgramState& state, PaneId p);
void StartOfFile(ProgramState& state, PaneId p);
void EndOfFile(ProgramState& state, PaneId p);
void StartOfLine(ProgramState& state, PaneId p);
void EndOfLine(ProgramState& state, PaneId p);
