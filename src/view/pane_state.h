// Per-pane and per-file state of the dual hex view, and the two file windows.
//
// Each pane shows PageBytes bytes of its file from TopOffset, read from its window: a copy of up
// to kWindowSize consecutive bytes of the file starting at WindowBase. WindowFill is how many
// bytes the last read really gave; positions beyond it are shown as past the end, so a file that
// shrinks under the program never shows bytes left over in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "system/file_access.h"
#include "view/geometry.h"

constexpr int64_t kWindowSize = 32001;

struct PaneState {
    int64_t TopOffset = 0;
    int64_t WindowBase = 0;
    int64_t WindowFill = 0;
    int CursorCol = 0;
    int CursorRow = 1;
    int ThumbRow = 2;
    int64_t ThumbStep = 0;
    int64_t TargetOffset = 0;
};

struct FileSlot {
    DiskFile file;
    std::string OpenName;  // the name the shell passed; what is opened
    std::string FullPath;  // the expanded name; what the title and the messages show
    std::string BareName;  // name and extension without the directory
    int64_t FileSize = 0;
    FileStamp SavedTime;  // the stamp the file had when it was opened or loaded
    // The stamp this program's own last write left on the file; invalid until this program
    // writes to it (a file loaded in its place starts without one).
    FileStamp WrittenTime;
    // The file's size after that write (-1 until then, or when it could not be read): a file
    // of another size was changed since, whatever its time says.
    int64_t WrittenSize = -1;
};

struct CursorCell {
    int col = 0;
    int row = 1;
};

struct ViewState {
    std::array<PaneState, 2> pane{};
    std::array<FileSlot, 2> file{};
    // Both windows in one block: the lower pane's first, then the upper pane's.
    std::vector<uint8_t> WindowBuffer;
    CursorCell LastCursorCell;
};

// The window of pane p inside WindowBuffer.
inline uint8_t* PaneWindow(ViewState& v, PaneId p) {
    return v.WindowBuffer.data() + static_cast<size_t>(p) * kWindowSize;
}
