// The refusal of a write in the read-only mode.
#include "commands/read_only.h"

#include "program_state.h"
#include "system/message_box.h"

bool RefusedAsReadOnly(ProgramState& state) {
    if (!state.ReadOnly) return false;
    MessageBox(state, kMessageReadOnly, MessageKind::Warning);
    return true;
}
