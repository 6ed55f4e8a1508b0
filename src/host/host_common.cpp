// Program end through the host, and internal assertion failures.
#include "host/host_common.h"

#include <cstdio>
#include <cstdlib>

#include "host/host.h"

namespace {

// Process-wide because an assertion can fail where no state record is at hand; it only ever
// points at the terminal host's restore routine, which needs no record either.
void (*g_fatal_cleanup)() = nullptr;

}  // namespace

void RegisterFatalCleanup(void (*cleanup)()) { g_fatal_cleanup = cleanup; }

void HostEndProgram(const Host& host, int code) {
    host.ops.end_program(host.record, code);
    std::abort();  // a host's end_program does not return
}

void HostFatalAssert(const char* condition, const char* file, int line) {
    if (g_fatal_cleanup != nullptr) g_fatal_cleanup();
    std::fprintf(stderr, "internal error: %s at %s:%d\n", condition, file, line);
    std::abort();
}
