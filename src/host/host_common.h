// The program-end helpers every host shares (declared in host/host.h), and the hook through
// which a host that took over a terminal lets an internal assertion failure give it back.
#pragma once

// `cleanup` must be async-signal-safe and idempotent; nullptr removes it.
void RegisterFatalCleanup(void (*cleanup)());
