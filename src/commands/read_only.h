// The read-only mode (zrv --read-only): the commands that would write a shown file ask here first.
//
// RefusedAsReadOnly gives false at once when the program was not started read-only. Otherwise it
// shows the warning "Read-only: started with --read-only" in the message box (which gives back
// the screen and the ModalState it found) and gives true: the caller then writes nothing and
// opens nothing.
#pragma once

struct ProgramState;

bool RefusedAsReadOnly(ProgramState& state);
