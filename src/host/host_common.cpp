// Host calls shared by both hosts.
#include <cstdio>
#include <cstdlib>

#include "frame/program_state.h"
#include "host/host.h"

void HostEndProgram(ProgramState& state, int code) {
    state.host.end_program(state, code);
    std::abort();
}

void HostFatalAssert(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "internal error: %s at %s:%d\n", condition, file, line);
    std::abort();
}
