// The mouse: reports from the host turned into key codes, and the held buttons on the scroll
// column. The key reader (keyboard.h) calls these in the order the events came, between keys,
// so no report is ever handled while the program draws.
//
// KeyOfMouseReport gives the key code a report stands for, or key::None when it stands for none
// (the reader then goes on waiting). A press of the left or the right button goes to the top box
// on the screen first: when it opened with a click function (shown_boxes.h), that function's
// answer is the key, and no box under it hears of the press. Otherwise, and for the left
// button while ShiftBarShown, the press finds its rule in the click tables (click_tables.h) for
// the box that is open, the shifted-bar table for the left button while ShiftBarShown, and
// carries it out: a rule's key is given as if typed; a click on a byte's hex digits or its
// character gives key::ByteClicked with the byte in ClickedByteCol and ClickedRow; a press on
// the active pane's arrows or track starts a hold and gives its first step (Up, Down, PgUp,
// PgDn) at once; a press on the thumb starts a drag.
//
// "The pointer moved" is a report of another cell than the last one while a button is held. It
// ends a hold on an arrow; it ends a hold on the track or a drag when the pointer leaves the
// track (column 0, strictly between the pane's arrows); during a drag it gives
// key::ThumbDragged when the pointer's row is not the thumb's (the command moves the view by
// ThumbStep bytes a row). The release of the left button ends every hold, with or without a
// box. A turn of the wheel gives what mouse_wheel.h says (the view of the pane under the pointer
// scrolls) and leaves the holds alone. The middle button and motion with no button held are
// dropped: they never act as a press of the left or right button (motion with no button held
// still ends a hold, the button being plainly up). Every report is dropped while MouseBusy (a
// search run, the compare report, match) or MouseAbsent is set.
//
// Repeats run on the host's steady clock. HoldWaitTimeout tells the reader how long it may wait
// for the next event before the next step of a hold on an arrow or the track is due
// (kWaitForever when none runs); when that wait ends with nothing, HeldKeyDue gives the step.
// The first repeat comes RepeatDelay after the press, the next RepeatPause apart, each only once
// the reader has looked for events (so a release is never missed, however slow a step is).
// Holds act only while browsing: a box that opens over one ends it.
//
// DropMouseReport is for a report a long command's poll passes over: releases and moves still
// end holds, nothing else happens.
#pragma once

#include "host/host_event.h"
#include "host/key_codes.h"

struct ProgramState;

KeyCode KeyOfMouseReport(ProgramState& state, const MouseReport& report);
void DropMouseReport(ProgramState& state, const MouseReport& report);
int HoldWaitTimeout(ProgramState& state);
KeyCode HeldKeyDue(ProgramState& state);
// True while a hold on an arrow, the track or the thumb runs.
bool AnyHold(const ProgramState& state);
void ClearHolds(ProgramState& state);
