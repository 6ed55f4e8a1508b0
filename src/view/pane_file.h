// Opening a file for a pane, and showing it there in place of the pane's file.
//
// Opening fills a FileSlot of the caller's (not the pane's) in three steps, which start-up calls
// one by one for both files, in its order (both names, then both opens, then both measures),
// and the load-file command at once (OpenFileForPane):
//   NamePaneFile: OpenName := the name; FullPath := the name made absolute (PathForm::Expanded,
//     false when that fails) or kept as typed (PathForm::AsTyped); BareName := the name and
//     extension of FullPath.
//   OpenNamedFile: opens OpenName for reading by the rule of OpenMode::Read (a regular file or a
//     block device, never blocking); NotFound when that fails, with nothing left open.
//   MeasureOpenedFile: FileSize := the file's length; NotFound when it cannot be measured,
//     NullFile when it is 0 (the file is closed in both cases); else SavedTime := its stamp.
// Every step leaves IoResult at 0 and touches nothing of the panes.
//
// InstallPaneFile puts an opened slot into pane p: it closes the pane's old file, takes over the
// slot with its descriptor (the one that passed the checks; the name is not opened again),
// rewrites both titles (the pair is told apart anew) and the address column's colours, shows
// the new file from its start (ShowPaneFromStart) and computes the ThumbStep. ShowPaneFromStart puts a pane at offset 0
// with the cursor on the first byte of its first data line, reads its window from offset 0 and
// redraws it. A failed read there ends the program through the fatal "Disk I/O error" message
// (the pane then already shows the new file's title). The other pane is left alone but for its
// title.
#pragma once

#include <cstdint>
#include <string>

#include "view/geometry.h"
#include "view/pane_state.h"

struct ProgramState;

enum class PathForm { Expanded, AsTyped };

enum class OpenOutcome { Opened, NotFound, NullFile };

bool NamePaneFile(FileLayer& files, const std::string& name, PathForm form, FileSlot& out);
OpenOutcome OpenNamedFile(FileLayer& files, FileSlot& out);
OpenOutcome MeasureOpenedFile(FileLayer& files, FileSlot& out);
// The three steps in a row: Opened with `out` ready for InstallPaneFile, or a refusal with
// nothing left open.
OpenOutcome OpenFileForPane(FileLayer& files, const std::string& name, PathForm form,
                            FileSlot& out);

// Takes over `opened` (left as an empty slot with no file open).
void InstallPaneFile(ProgramState& state, PaneId p, FileSlot&& opened);
void ShowPaneFromStart(ProgramState& state, PaneId p);
