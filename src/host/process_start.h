// What the process sets up before it opens any file, in every mode.
//
// A standard descriptor (0, 1 or 2) that the program was started with closed is opened on
// /dev/null, so that no file the program opens (a compared file, a report) can take its number
// and then get the bytes meant for standard output or standard error. It is opened in the
// direction the descriptor is not used in (0 for writing, 1 and 2 for reading), so that a read
// or write through it still fails with EBADF, as on the closed descriptor.
//
// SIGXFSZ is ignored: a write beyond the file size limit (ulimit -f) then fails with EFBIG and
// takes the program's path for a failed write, instead of ending the program on the spot.
#pragma once

// Both steps above; nothing else of the process is changed.
void PrepareProcess();
