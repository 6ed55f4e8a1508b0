// The process's start on Windows: no message box of the system's own may wait for a click.
#include <windows.h>

#include "host/process_start.h"

void PrepareProcess() {
    // A name on a drive with no medium (an empty card reader) fails as a missing file instead
    // of asking the user to insert one.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}
