// The ending lock, a critical section made at its first use.
#include "host/win_ending_lock.h"

#include <windows.h>

namespace {

// Process-wide: the console's notice handler, which runs on a thread of its own, needs it.
CRITICAL_SECTION& EndingLock() {
    static CRITICAL_SECTION* const lock = [] {
        auto* made = new CRITICAL_SECTION;
        InitializeCriticalSection(made);
        return made;
    }();
    return *lock;
}

}  // namespace

void EnterEndingLock() { EnterCriticalSection(&EndingLock()); }
void LeaveEndingLock() { LeaveCriticalSection(&EndingLock()); }
