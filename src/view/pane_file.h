// Opening a file for a pane, and showing it there in place of the pane's file.
//
// Opening fills a FileSlot of the caller's (not the pane's) in three steps, which OpenBothFiles
// takes for the two files of start-up and of the report mode, and the load-file command for one
// file at once (OpenFileForPane):
//   NamePaneFile: OpenName := the name; FullPath := the name made absolute (PathForm::Expanded,
//     false when that fails) or kept as typed (PathForm::AsTyped); BareName := the name and
//     extension of FullPath.
//   OpenNamedFile: opens OpenName for reading by the rule of OpenMode::Read (a regular file or a
//     block device, never blocking), and with PipeRule::Copied also a FIFO or pipe, read once
//     into its unnamed copy (OpenMode::ReadCopyingPipe), or with PipeRule::Streamed kept to be
//     read once, in order, by its reader (OpenMode::ReadStreamingPipe); NotFound when that
//     fails, with nothing left open.
//   MeasureOpenedFile: FileSize := the file's length; NotFound when it cannot be measured,
//     NullFile when it is 0 (the file is closed in both cases); else SavedTime := its stamp.
//     A stream's length is known only at its end: its first byte is read ahead (a read that
//     fails is NotFound, one that finds the end NullFile) and FileSize is kUnknownFileSize.
// Every step leaves IoResult at 0 and touches nothing of the panes.
//
// OpenBothFiles names both files (PathForm::Expanded), then opens both (pipes by its PipeRule:
// copied for start-up, streamed for the report mode; the load-file command's OpenFileForPane
// refuses them), then measures both,
// then refuses an empty one (a pipe streamed twice, under two names or one, is empty the second
// time, as the copy of the first would have read it whole), and stops at the first refusal: of two
// at one step the first file's. It gives that refusal (the pane, the step and, for an open, why the
// file layer refused the name) or one of step None when both files are open, measured and not
// empty. A refused file is left closed; the other may still be open (CloseShownFiles gives it
// back).
//
// InstallPaneFile puts an opened slot into pane p: it closes the pane's old file, takes over the
// slot with its descriptor (the one that passed the checks; the name is not opened again),
// rewrites both titles (the pair is told apart anew) and the address column's colours, shows
// the new file from its start (ShowPaneFromStart) and computes the ThumbStep. ShowPaneFromStart
// puts a pane at offset 0 with the cursor on the first byte of its first data line, reads its
// window from offset 0 and redraws it. A failed read there ends the program through the fatal
// "Disk I/O error" message (the pane then already shows the new file's title). The other pane is
// left alone but for its title.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "view/geometry.h"
#include "view/pane_state.h"

struct ProgramState;

enum class PathForm { Expanded, AsTyped };

enum class OpenOutcome { Opened, NotFound, NullFile };

enum class PipeRule { Refused, Copied, Streamed };

// The FileSize of a stream, whose length is known only at its end.
constexpr int64_t kUnknownFileSize = -1;

bool NamePaneFile(FileLayer& files, const std::string& name, PathForm form, FileSlot& out);
OpenOutcome OpenNamedFile(FileLayer& files, FileSlot& out, PipeRule pipes);
OpenOutcome MeasureOpenedFile(FileLayer& files, FileSlot& out);
// The three steps in a row: Opened with `out` ready for InstallPaneFile, or a refusal with
// nothing left open.
OpenOutcome OpenFileForPane(FileLayer& files, const std::string& name, PathForm form,
                            FileSlot& out);

// The step at which OpenBothFiles refused a file.
enum class OpeningStep { None, Name, Open, Measure, NullFile };

struct OpeningRefusal {
    OpeningStep step = OpeningStep::None;
    PaneId pane = kUpperPane;
    OpenRefusal why;  // Open: the file layer's refusal of the name
};

OpeningRefusal OpenBothFiles(FileLayer& files, const std::string& first_name,
                             const std::string& second_name, std::array<FileSlot, 2>& slots,
                             PipeRule pipes = PipeRule::Copied);

// Takes over `opened` (left as an empty slot with no file open).
void InstallPaneFile(ProgramState& state, PaneId p, FileSlot&& opened);
void ShowPaneFromStart(ProgramState& state, PaneId p);
