// One step of a headless script: what the user does next. A key, a mouse report, a size change
// or a Shift key pressed or released alone is an event the headless host hands over; a pause lets
// the host's clock run on with nothing happening; a checkpoint names the moment the program next
// waits or polls, so that a test can read the screen there.
//
// The first two fields are a key's code and whether it was typed ahead, so that a key step is
// written ScriptStep{code, typed_ahead}.
#pragma once

#include <cstdint>
#include <string>

#include "host/host_event.h"
#include "host/key_codes.h"

enum class StepKind : uint8_t { Key, Mouse, Resize, Shift, Pause, Checkpoint };

struct ScriptStep {
    KeyCode code = key::None;  // Key
    bool typed_ahead = false;  // Key, Mouse, Resize, Shift: the program's polls see it at once
    StepKind kind = StepKind::Key;
    MouseReport mouse{};                     // Mouse
    int rows = 0;                            // Resize: the terminal's new number of rows
    int cols = kResizeDefaultCols;           // Resize: and of columns
    ShiftState shift = ShiftState::Unknown;  // Shift: down or up
    int64_t pause_cs = 0;                    // Pause: centiseconds with nothing happening
    std::string name{};                      // Checkpoint
    bool operator==(const ScriptStep&) const = default;
};

// The event a Key, Mouse, Resize or Shift step hands over.
inline HostEvent EventOfStep(const ScriptStep& step) {
    switch (step.kind) {
        case StepKind::Key:
            return KeyEvent(step.code);
        case StepKind::Mouse:
            return MouseEvent(step.mouse);
        case StepKind::Resize:
            return ResizeEvent(step.rows, step.cols);
        case StepKind::Shift:
            return ShiftEvent(step.shift);
        case StepKind::Pause:
        case StepKind::Checkpoint:
            break;
    }
    return TimeoutEvent();
}

inline bool IsEventStep(const ScriptStep& step) {
    return step.kind == StepKind::Key || step.kind == StepKind::Mouse ||
           step.kind == StepKind::Resize || step.kind == StepKind::Shift;
}
