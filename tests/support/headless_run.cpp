/*
 * Turns short test calls into a HeadlessConfig and hands it to RunHeadless. Scripts are first
 * parsed into key steps, so RunScript goes through ScriptSteps and RunZrv, while RunZrvWords
 * builds its own configuration for free word lists. The failure helpers and the pretended current
 * directory work by replacing functions in FileOps, which happens through the configuration's
 * adjust_file_ops hook.
 */
#include "support/headless_run.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "host/key_script.h"
#include "host/posix_file_ops.h"

HeadlessResult RunZrv(const std::string& first, const std::string& second,
                      std::vector<HeadlessKey> keys, int rows, bool monochrome) {
    HeadlessConfig config;
    config.args = {"zrv", first, second};
    config.keys = std::move(keys);
    config.rows = rows;
    config.monochrome = monochrome;
    return RunHeadless(std::move(config));
}

std::vector<HeadlessKey> ScriptSteps(std::string_view script) {
    KeyScript parsed = ParseKeyScript(script);
    // A mistyped script throws here, before the program starts, so it cannot pass for a fault of
    // the program.
    if (!parsed.ok()) throw std::invalid_argument("key script: " + parsed.error);
    return std::move(parsed.steps);
}

std::vector<HeadlessKey> ScriptWords(const std::vector<std::string>& words) {
    // The views borrow the caller's strings, so `words` has to stay alive while they are parsed.
    const std::vector<std::string_view> views(words.begin(), words.end());
    KeyScript parsed = ParseKeyWords(views);
    if (!parsed.ok()) throw std::invalid_argument("key script: " + parsed.error);
    return std::move(parsed.steps);
}

HeadlessResult RunScript(const std::string& first, const std::string& second,
                         std::string_view script, int rows, bool monochrome) {
    return RunZrv(first, second, ScriptSteps(script), rows, monochrome);
}

HeadlessResult RunZrvWords(std::vector<std::string> words, std::vector<HeadlessKey> keys,
                           const std::string& directory) {
    HeadlessConfig config;
    // The program's name takes the first place, so the caller's words start at argument 1.
    config.args = {"zrv"};
    config.args.insert(config.args.end(), words.begin(), words.end());
    config.keys = std::move(keys);
    if (!directory.empty()) {
        // As if the program ran in the folder: it is the current directory, and a relative
        // name given to open or stat is looked up in it.
        config.adjust_file_ops = [directory](FileOps& ops) {
            const auto inside = [directory](const char* path) {
                const std::filesystem::path name(path);
                // With the directory /tmp/t, "a.bin" becomes "/tmp/t/a.bin", while an absolute
                // name is passed on as it is.
                return name.is_absolute() ? std::string(path)
                                          : (std::filesystem::path(directory) / name).string();
            };
            ops.current_directory = [directory](std::string* current, FileFailure*) {
                *current = directory;
                return true;
            };
            // The real function is captured before it is replaced; the wrapper changes only the
            // name and leaves the result and any failure to it.
            ops.open = [inside, open = ops.open](const char* path, FileAccess access,
                                                 FileHandle* handle, FileFailure* failure) {
                return open(inside(path).c_str(), access, handle, failure);
            };
            ops.info_of_name = [inside, info_of_name = ops.info_of_name](
                                   const char* path, FileInfo* info, FileFailure* failure) {
                return info_of_name(inside(path).c_str(), info, failure);
            };
        };
    }
    return RunHeadless(std::move(config));
}

void FailEveryRead(FileOps& ops) {
    ops.read = [](FileHandle, void*, int64_t, FileFailure* failure) -> int64_t {
        *failure = FailureFromErrno(EIO);
        // The caller learns of the failure from -1 and of its reason from `failure`, so both are
        // set.
        return -1;
    };
}

// The flag is shared, not copied, so a test can still switch it after the function has been stored
// in the configuration.
void FailReadsWhile(FileOps& ops, std::shared_ptr<bool> failing) {
    // Kept before the replacement, or the new read would end up calling itself.
    auto real_read = ops.read;
    ops.read = [failing, real_read](FileHandle handle, void* buffer, int64_t count,
                                    FileFailure* failure) -> int64_t {
        if (*failing) {
            *failure = FailureFromErrno(EIO);
            return -1;
        }
        return real_read(handle, buffer, count, failure);
    };
}

std::vector<HeadlessKey> KeysThenQuit(std::initializer_list<KeyCode> codes) {
    std::vector<HeadlessKey> keys = Keys(codes);
    keys.push_back(HeadlessKey{key::F10, false});
    return keys;
}

const TextScreen& ScreenBeforeLastKey(const HeadlessResult& result) {
    if (result.at_wait.empty()) throw std::logic_error("the program never waited for a key");
    // The reference points into `result`, so the result must be kept in a variable for as long as
    // the screen is used.
    return result.at_wait.back();
}
