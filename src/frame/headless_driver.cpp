// The program run over the headless host: whole runs, sessions driven key by key, box sessions.
#include "frame/headless_driver.h"

#include <stdexcept>

#include "frame/main_loop.h"
#include "frame/startup.h"
#include "system/screen_services.h"
#include "view/file_window.h"

namespace {

// A fresh state over the host, which records into the result.
void Prepare(const HeadlessConfig& config, HeadlessResult& result, HeadlessHost& host) {
    // The state lives on the heap and belongs to the result, so references to it stay valid when a
    // HeadlessResult is moved out to the caller.
    result.state = std::make_unique<ProgramState>();
    ProgramState& state = *result.state;
    host.script = config.keys;
    host.rows = config.rows;
    host.monochrome = config.monochrome;
    host.start_centiseconds = config.clock_centiseconds;
    host.keep_screens = config.keep_screens;
    host.mouse = config.mouse;
    // Reads ModalState each time it is called, not once here. The value is stored as a plain int,
    // which modal_at_wait and modal_at cast back to Modal.
    host.note = [&state] { return static_cast<int>(state.ModalState); };
    // The host keeps this address, so the result must stay where it is while the host records. A
    // session ensures that by being non-copyable and held through a unique_ptr.
    host.out = &result;
    state.host = MakeHeadlessHost(host);
    state.args = config.args;
    // An empty std::function tests false; calling it unset would throw std::bad_function_call.
    if (config.adjust_file_ops) config.adjust_file_ops(state.files.ops);
}

// A run that ended without ExitProgram (the script ran dry) still closes the files.
void Finish(HeadlessResult& result) {
    // After a run that did end through ExitProgram this is the second close, so closing has to be
    // harmless when the files are already closed.
    CloseShownFiles(*result.state);
    // In RunHeadless the host is a local while the state travels on in the result, so the state's
    // host table must not keep pointing into it.
    result.state->host.record = nullptr;
}

}  // namespace

std::vector<Modal> HeadlessResult::modal_at_wait() const {
    std::vector<Modal> modal;
    for (int note : note_at_wait) modal.push_back(static_cast<Modal>(note));
    return modal;
}

const HeadlessCheckpoint& HeadlessResult::checkpoint(std::string_view name) const {
    // The first match wins: a name reached twice gives its earlier visit. The reference points
    // into checkpoints, so it does not outlast the next RunSteps, which replaces the recording.
    for (const HeadlessCheckpoint& reached : checkpoints) {
        if (reached.name == name) return reached;
    }
    throw std::out_of_range("the run did not reach the checkpoint @" + std::string(name));
}

const TextScreen& HeadlessResult::screen_at(std::string_view name) const {
    return checkpoint(name).screen;
}

Modal HeadlessResult::modal_at(std::string_view name) const {
    return static_cast<Modal>(checkpoint(name).note);
}

HeadlessResult RunHeadless(HeadlessConfig config) {
    HeadlessResult result;
    HeadlessHost host;
    Prepare(config, result, host);
    try {
        // The end of the program arrives as a HeadlessRunEnded exception carrying the exit code.
        // If RunProgram returned normally, exit_code would stay at -1.
        RunProgram(*result.state);
    } catch (const HeadlessRunEnded& ended) {
        result.exit_code = ended.code;
    }
    Finish(result);
    return result;
}

std::unique_ptr<HeadlessSession> StartHeadlessSession(HeadlessConfig config) {
    auto session = std::make_unique<HeadlessSession>();
    session->config = std::move(config);
    Prepare(session->config, session->result, session->host);
    try {
        StartBrowsing(session->state());
        // MainLoop does this same refresh before it reads its first key, so the first Press starts
        // from the screen a real run would show.
        RefreshAfterCommand(session->state());
    } catch (const HeadlessRunEnded& ended) {
        session->result.exit_code = ended.code;
        session->ended = true;
    }
    return session;
}

std::unique_ptr<HeadlessSession> StartBoxSession(int rows, bool monochrome) {
    auto session = std::make_unique<HeadlessSession>();
    session->config.rows = rows;
    session->config.monochrome = monochrome;
    Prepare(session->config, session->result, session->host);
    ProgramState& state = session->state();
    state.monochrome = monochrome;
    // Prepare has copied the config's mouse setting into the host. It defaults to true, which
    // makes MouseAbsent false here.
    state.MouseAbsent = !session->host.mouse;
    state.scheme = SelectColorScheme(monochrome);
    state.geo = ComputeGeometry(rows);
    state.screen = MakeTextScreen(rows);
    // Needs the scheme and the screen set above, since the blanks take their colour from AttrByte.
    for (Cell& cell : state.screen.cells) cell = Cell{' ', state.scheme.AttrByte};
    // Saved between the fill and the key bar, so the user's slot holds blanks only.
    SaveScreen(state, SaveSlot::UserScreen);
    ShowKeyBar(state, KeyBar::Normal);
    HideCursor(state);
    return session;
}

bool HeadlessSession::Press(KeyCode code) {
    // Once the program has ended its files are closed, so a further key must not reach the main
    // loop.
    if (ended) return false;
    try {
        RunKeyPass(state(), code);
    } catch (const HeadlessRunEnded& ended_run) {
        result.exit_code = ended_run.code;
        ended = true;
    }
    return !ended;
}

int HeadlessSession::Run(std::vector<KeyCode> keys,
                         const std::function<void(ProgramState&)>& operation) {
    std::vector<HeadlessKey> steps;
    for (KeyCode code : keys) steps.push_back(HeadlessKey{code, false});
    return RunSteps(std::move(steps), operation);
}

int HeadlessSession::RunSteps(std::vector<HeadlessKey> steps,
                              const std::function<void(ProgramState&)>& operation) {
    host.script = std::move(steps);
    // Pause time left from an earlier script would otherwise count towards this one.
    host.paused_cs = 0;
    // Assigns only the HeadlessRecording base: the screens, notes and checkpoints start empty,
    // while state and exit_code are kept. The object stays at the same address, so host.out
    // remains valid.
    static_cast<HeadlessRecording&>(result) = HeadlessRecording{};
    try {
        operation(state());
    } catch (const HeadlessRunEnded& ended_run) {
        result.exit_code = ended_run.code;
        // Unlike Press, this leaves ended alone, so another operation can be run over the same
        // state.
        return ended_run.code;
    }
    return -1;
}

HeadlessSession::~HeadlessSession() {
    // A session that was never prepared has no state to close. The destructor's body runs before
    // the members are destroyed, so the host still exists while the files close.
    if (result.state) Finish(result);
}

std::vector<HeadlessKey> Keys(std::initializer_list<KeyCode> codes) {
    std::vector<HeadlessKey> keys;
    for (KeyCode code : codes) keys.push_back(HeadlessKey{code, false});
    return keys;
}
