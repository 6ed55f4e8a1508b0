/*
 * Opens a headless session on two files and records which key codes a script yields and when. A
 * start-up that ends early becomes an exception carrying its error output, so callers get a
 * running session.
 */
#include "support/session.h"

#include <stdexcept>

#include "support/headless_run.h"

std::unique_ptr<HeadlessSession> OpenSession(const std::string& first, const std::string& second,
                                             int rows, bool monochrome) {
    HeadlessConfig config;
    config.args = {"zrv", first, second};
    config.rows = rows;
    config.monochrome = monochrome;
    auto session = StartHeadlessSession(std::move(config));
    if (session->ended) throw std::runtime_error("start-up ended: " + session->result.error_output);
    return session;
}

std::vector<TimedKey> ReadKeysOver(HeadlessSession& session, std::string_view script) {
    std::vector<TimedKey> keys;
    const int64_t start = HostSteadyClock(session.state().host);
    session.RunSteps(ScriptSteps(script), [&](ProgramState& state) {
        // The loop has no exit of its own; the script's end has to break it off.
        for (;;) {
            const KeyCode code = ReadKeyCode(state);
            keys.push_back(TimedKey{code, HostSteadyClock(state.host) - start});
        }
    });
    return keys;
}
