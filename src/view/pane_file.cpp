// A pane's file: naming, opening and measuring it, and putting it in the pane.
#include "view/pane_file.h"

#include <utility>

#include "program_state.h"
#include "system/paths.h"
#include "view/file_window.h"
#include "view/pane_render.h"

bool NamePaneFile(FileLayer& files, const std::string& name, PathForm form, FileSlot& out) {
    out.OpenName = name;
    out.FullPath.clear();
    out.BareName.clear();
    if (form == PathForm::AsTyped) {
        out.FullPath = name;
    } else {
        const bool expanded = ExpandPath(files, name, &out.FullPath);
        FetchIoResult(files);
        if (!expanded) return false;
    }
    const SplitName parts = SplitPath(out.FullPath);
    out.BareName = parts.name + parts.extension;
    return true;
}

OpenOutcome OpenNamedFile(FileLayer& files, FileSlot& out, PipeRule pipes) {
    OpenMode mode = OpenMode::Read;
    if (pipes == PipeRule::Copied) mode = OpenMode::ReadCopyingPipe;
    if (pipes == PipeRule::Streamed) mode = OpenMode::ReadStreamingPipe;
    return OpenFile(files, out.OpenName, out.file, mode) == 0 ? OpenOutcome::Opened
                                                              : OpenOutcome::NotFound;
}

OpenOutcome MeasureOpenedFile(FileLayer& files, FileSlot& out) {
    // A stream that gives a first byte is no null file; how long it is, its end tells.
    const bool stream = out.file.is_pipe_stream;
    const int64_t size = stream ? ReadAhead(files, out.file, 1) : FileLength(files, out.file);
    out.FileSize = stream && size > 0 ? kUnknownFileSize : size;
    OpenOutcome outcome = OpenOutcome::Opened;
    if (FetchIoResult(files) != 0) {
        outcome = OpenOutcome::NotFound;
    } else if (out.FileSize == 0) {
        outcome = OpenOutcome::NullFile;
    }
    if (outcome != OpenOutcome::Opened) {
        CloseFile(files, out.file);
        // A failed close of a read-only handle loses nothing.
        FetchIoResult(files);
        return outcome;
    }
    out.SavedTime = GetFileStamp(files, out.file);
    return outcome;
}

namespace {

// Whether both records read one and the same FIFO or pipe in order.
bool SameStream(FileLayer& files, DiskFile& a, DiskFile& b) {
    if (!a.is_pipe_stream || !b.is_pipe_stream) return false;
    const bool same = SameOpenFile(files, a, b);
    FetchIoResult(files);  // a pipe that cannot be looked at is read as another
    return same;
}

}  // namespace

OpenOutcome OpenFileForPane(FileLayer& files, const std::string& name, PathForm form,
                            FileSlot& out) {
    if (!NamePaneFile(files, name, form, out)) return OpenOutcome::NotFound;
    const OpenOutcome opened = OpenNamedFile(files, out, PipeRule::Refused);
    return opened == OpenOutcome::Opened ? MeasureOpenedFile(files, out) : opened;
}

OpeningRefusal OpenBothFiles(FileLayer& files, const std::string& first_name,
                             const std::string& second_name, std::array<FileSlot, 2>& slots,
                             PipeRule pipes) {
    constexpr PaneId kOrder[] = {kUpperPane, kLowerPane};
    const std::string* names[2] = {};
    names[kUpperPane] = &first_name;
    names[kLowerPane] = &second_name;
    bool expanded[2] = {};
    for (PaneId p : kOrder) {
        expanded[p] = NamePaneFile(files, *names[p], PathForm::Expanded, slots[p]);
    }
    for (PaneId p : kOrder) {
        if (!expanded[p]) return OpeningRefusal{OpeningStep::Name, p, {}};
        if (OpenNamedFile(files, slots[p], pipes) != OpenOutcome::Opened) {
            return OpeningRefusal{OpeningStep::Open, p, files.LastRefusal};
        }
    }
    OpenOutcome measured[2] = {};
    for (PaneId p : kOrder) {
        if (p == kLowerPane && SameStream(files, slots[kUpperPane].file, slots[p].file)) {
            // One pipe named twice: a copy of the first would have read it all, so the second
            // finds it empty; reading both in turn would split its bytes between them.
            CloseFile(files, slots[p].file);
            FetchIoResult(files);
            measured[p] = OpenOutcome::NullFile;
            continue;
        }
        measured[p] = MeasureOpenedFile(files, slots[p]);
        if (measured[p] == OpenOutcome::NotFound)
            return OpeningRefusal{OpeningStep::Measure, p, {}};
    }
    for (PaneId p : kOrder) {
        if (measured[p] == OpenOutcome::NullFile) {
            return OpeningRefusal{OpeningStep::NullFile, p, {}};
        }
    }
    return OpeningRefusal{};
}

void InstallPaneFile(ProgramState& state, PaneId p, FileSlot&& opened) {
    FileSlot& slot = state.view.file[p];
    if (slot.file.is_open) CloseFile(state.files, slot.file);
    FetchIoResult(state.files);
    slot = std::move(opened);
    opened = FileSlot{};
    DrawPaneTitle(state, p);
    // The other title may have to tell itself apart from the new one, or need not any more.
    DrawPaneTitle(state, OtherPane(p));
    PaintAddressColumn(state, p);
    state.view.pane[p].ThumbStep = ComputeThumbStep(state, p);
    ShowPaneFromStart(state, p);
    PlaceCursor(state, state.ActivePane);
}

void ShowPaneFromStart(ProgramState& state, PaneId p) {
    PaneState& pane = state.view.pane[p];
    pane.WindowBase = 0;
    pane.TopOffset = 0;
    pane.CursorCol = 0;
    pane.CursorRow = state.geo.FirstRow[p];
    // The thumb row stays: LoadAndDrawPane takes the thumb off it before it draws the new one.
    RereadPaneWindow(state, p);
}
