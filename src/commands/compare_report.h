// The compare report: the F2 command.
//
// CompareReport asks for the report file's name in the Compare box (ModalState Compare, screen
// in UnderBox, numbers-only key bar): the field on row HalfRows - 5, columns 9 to 70, starts with
// ReportTarget and is edited with the line editor until Esc or Enter. ReportTarget then takes
// the field's characters 21h-7Eh from left to right (blanks and every other character dropped,
// so a name holds no blank). Esc, an empty name, or "con" in any case ends the command with the
// screen as it was. While the box waits the right button stands for Enter (RightClickConfirms,
// system/box_scaffold.h); the left does nothing.
//
// The target is opened by report_target.h's rule: a name that cannot be created, that is no
// regular file, or that leads to one of the two shown files is refused with the warning "Unable
// to create file", touching nothing. Otherwise the progress box shows both files' BareNames and
// a 26-cell bar on row HalfRows + 7 that turns black from the left (cells 28 to 28 + m, m the
// part of S compared in 25ths, never beyond 25) while report_writer.h compares the shown files
// and writes the report; MouseBusy is set meanwhile. An Esc typed during the comparison stops
// it (the report keeps the lines of the blocks compared and has no closing lines); every other
// key typed meanwhile is dropped. A failed read, a failed or short write (a full disk), a failed
// close or no memory gives the warning "Disk I/O error"; the report file is closed on every way.
// At the end the screen is as before the command and ModalState is Browsing. The comparison
// reads the shown files into buffers of its own, so the panes' windows and pages are never
// touched. DifferenceCount holds the last report's number of difference lines.
#pragma once

#include <cstdint>

#include "commands/compare_report_state.h"
#include "commands/report_target.h"

struct ProgramState;
struct ReportRequest;   // commands/report_writer.h
struct ScreenTemplate;  // system/dialog_boxes.h

// The field's place: columns 9 to 70 of row HalfRows - 5.
constexpr int kReportFieldLeft = 9;
constexpr int kReportFieldRight = 70;
// The progress bar: 26 cells from column 28 on row HalfRows + 7.
constexpr int kReportBarFirstCol = 28;
constexpr int kReportBarCells = 26;

void CompareReport(ProgramState& state);

// The box of a run over both shown files (the report's progress, the alignment's): `box` drawn at
// its place with the cursor hidden and both BareNames centred on rows HalfRows + 4 and + 6 in
// light grey; and its bar, blackened from the left end to the part `done` is of `total`.
void ShowBothFilesBox(ProgramState& state, const ScreenTemplate& box);
void DrawProgressBar(ProgramState& state, int64_t done, int64_t total);

// What a report compares, for the F2 command and the command line's report mode alike: the
// upper pane's file first, the lower pane's second, the report going to `target`; and the two
// files as the target's identity check wants them.
ReportRequest ShownFilesRequest(ProgramState& state, DiskFile& target);
ComparedFiles ShownComparedFiles(ProgramState& state);
