// The command line: options, names, and the modes that end before the screen is needed.
#include "frame/command_line.h"

#include <string_view>

#include "frame/usage_text.h"
#include "program_state.h"

namespace {

// The options. A mode that shows files takes the names after the option's own words.
struct OptionWord {
    std::string_view word;
    RunMode mode;
    int own_words;  // words the option takes for itself, before any names
    bool takes_names;
    bool exact;  // its own words and the two names are all the words there are, none empty
    bool read_only = false;  // the shown files are never written
};
constexpr OptionWord kOptions[] = {
    {"--help", RunMode::Help, 0, false, false},
    {"--version", RunMode::Version, 0, false, false},
    {"--report", RunMode::Report, 1, true, true},
    {"--edits", RunMode::Edits, 0, true, true},
    {"--read-only", RunMode::Browse, 0, true, false, true},
};
constexpr size_t kNameCount = 2;
constexpr std::string_view kEndOfOptions = "--";

const OptionWord* FindOption(std::string_view word) {
    for (const OptionWord& option : kOptions) {
        if (option.word == word) return &option;
    }
    return nullptr;
}

// Writes the text on standard output and ends: 0, or 1 when it could not be written.
[[noreturn]] void WriteAndEnd(ProgramState& state, const std::string& text) {
    if (!HostOutputText(state.host, text)) {
        HostErrorLine(state.host, "zrv: cannot write to standard output");
        HostEndProgram(state.host, 1);
    }
    HostEndProgram(state.host, 0);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
    CommandLine line;
    size_t next = 1;
    const auto word_at = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
    if (const OptionWord* option = FindOption(word_at(next))) {
        line.mode = option->mode;
        line.read_only = option->read_only;
        ++next;
        if (option->exact) {
            const size_t count = static_cast<size_t>(option->own_words) + kNameCount;
            line.complete = words.size() == next + count;
            for (size_t i = next; i < next + count; ++i) {
                if (word_at(i).empty()) line.complete = false;
            }
        }
        for (int i = 0; i < option->own_words; ++i) line.operands.push_back(word_at(next++));
        if (!option->takes_names) return line;
        if (option->exact) {
            line.first = word_at(next);
            line.second = word_at(next + 1);
            return line;
        }
    }
    if (next < words.size() && words[next] == kEndOfOptions) ++next;
    line.first = word_at(next);
    line.second = word_at(next + 1);
    return line;
}

void RunCommandLineMode(ProgramState& state, const CommandLine& line) {
    switch (line.mode) {
        case RunMode::Browse:
        case RunMode::Report:
        case RunMode::Edits:
            return;
        case RunMode::Help:
            WriteAndEnd(state, HelpText());
        case RunMode::Version:
            WriteAndEnd(state, VersionLine() + "\n");
    }
}
