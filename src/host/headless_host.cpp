// The headless host: keys from a list, a clock the test sets, no terminal.
#include "host/headless_host.h"

#include "frame/main_loop.h"
#include "frame/startup.h"
#include "view/diff_marking.h"
#include "view/file_window.h"

namespace {

// Thrown by end_program to unwind a headless run back to its caller; only this host uses it.
struct HeadlessRunEnded {
    int code;
};

struct HeadlessData {
    HeadlessConfig* config;
    HeadlessResult* result;
};

HeadlessData& Data(ProgramState& state) { return *static_cast<HeadlessData*>(state.host_data); }

void HeadlessErrorLine(ProgramState& state, std::string_view line) {
    Data(state).result->error_output.append(line);
    Data(state).result->error_output.push_back('\n');
}

bool HeadlessOutputText(ProgramState& state, std::string_view text) {
    Data(state).result->output.append(text);
    return true;
}

bool HeadlessTakeOver(ProgramState& state, DisplayFacts* facts, std::string* why) {
    const HeadlessConfig& config = *Data(state).config;
    if (config.rows < 20) {
        *why = "zrv: the terminal must be at least 80 columns by 20 rows";
        return false;
    }
    facts->rows = config.rows > kMaxScreenRows ? kMaxScreenRows : config.rows;
    facts->monochrome = config.monochrome;
    return true;
}

void HeadlessPresent(ProgramState&) {}

KeyCode HeadlessWaitKey(ProgramState& state) {
    HeadlessData& data = Data(state);
    if (data.config->keep_screens) data.result->at_wait.push_back(state.screen);
    if (data.result->keys_used >= data.config->keys.size()) {
        throw HeadlessRunEnded{kKeysExhaustedExit};
    }
    return data.config->keys[data.result->keys_used++].code;
}

bool HeadlessKeyAvailable(ProgramState& state) {
    HeadlessData& data = Data(state);
    if (data.config->keep_screens) data.result->at_poll.push_back(state.screen);
    const size_t next = data.result->keys_used;
    return next < data.config->keys.size() && data.config->keys[next].typed_ahead;
}

int64_t HeadlessClock(ProgramState& state) { return Data(state).config->clock_centiseconds; }

void HeadlessEndProgram(ProgramState&, int code) { throw HeadlessRunEnded{code}; }

constexpr HostOps kHeadlessOps{HeadlessErrorLine,  HeadlessOutputText, HeadlessTakeOver,
                               HeadlessPresent,    HeadlessWaitKey,    HeadlessKeyAvailable,
                               HeadlessClock,      HeadlessEndProgram};

void PrepareState(HeadlessConfig& config, HeadlessResult& result, HeadlessData& data) {
    result.state = std::make_unique<ProgramState>();
    ProgramState& state = *result.state;
    data = HeadlessData{&config, &result};
    state.host = kHeadlessOps;
    state.host_data = &data;
    state.args = config.args;
    if (config.adjust_file_ops) config.adjust_file_ops(state.files.ops);
}

}  // namespace

HeadlessResult RunHeadless(HeadlessConfig config) {
    HeadlessResult result;
    HeadlessData data{};
    PrepareState(config, result, data);
    ProgramState& state = *result.state;
    try {
        RunProgram(state);
    } catch (const HeadlessRunEnded& ended) {
        result.exit_code = ended.code;
    }
    CloseShownFiles(state);  // a run that ended without ExitProgram (keys ran dry)
    state.host_data = nullptr;
    return result;
}

// The session keeps its HeadlessData right behind itself, so the state can find it.
struct SessionWithData : HeadlessSession {
    HeadlessData data{};
};

std::unique_ptr<HeadlessSession> StartHeadlessSession(HeadlessConfig config) {
    auto session = std::make_unique<SessionWithData>();
    session->config = std::move(config);
    PrepareState(session->config, session->result, session->data);
    try {
        StartBrowsing(session->state());
    } catch (const HeadlessRunEnded& ended) {
        session->result.exit_code = ended.code;
        session->ended = true;
    }
    return session;
}

bool HeadlessSession::Press(KeyCode code) {
    if (ended) return false;
    ProgramState& s = state();
    try {
        s.LastKey = code;
        RunKeyCommand(s, code);
        if (s.LastKey != 0) {
            MarkDifferences(s);
            UpdateStatus(s);
        }
    } catch (const HeadlessRunEnded& ended_run) {
        result.exit_code = ended_run.code;
        ended = true;
    }
    return !ended;
}

HeadlessSession::~HeadlessSession() {
    if (result.state) {
        CloseShownFiles(*result.state);
        result.state->host_data = nullptr;
    }
}

std::vector<HeadlessKey> Keys(std::initializer_list<KeyCode> codes) {
    std::vector<HeadlessKey> keys;
    for (KeyCode code : codes) keys.push_back(HeadlessKey{code, false});
    return keys;
}
