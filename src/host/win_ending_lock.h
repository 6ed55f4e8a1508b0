// The lock that keeps a step that must be done whole apart from the program's end on Windows.
//
// A console's close, logoff and shutdown notices run on a thread of their own, at any time. The
// one-byte write of a patch and the console's give-back hold this lock; the notice's handler
// takes it before it gives the console back and ends the process, so that it waits for a write
// under way to be done and no write starts after it. The lock may be taken again by the thread
// that holds it (a guard inside a guard).
#pragma once

void EnterEndingLock();
void LeaveEndingLock();
