#include "support/headless_run.h"

#include <cerrno>
#include <stdexcept>

HeadlessResult RunZrv(const std::string& first, const std::string& second,
                      std::vector<HeadlessKey> keys, int rows, bool monochrome) {
    HeadlessConfig config;
    config.args = {"zrv", first, second};
    config.keys = std::move(keys);
    config.rows = rows;
    config.monochrome = monochrome;
    return RunHeadless(std::move(config));
}

void FailEveryRead(FileOps& ops) {
    ops.read = [](int, void*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
}

std::vector<HeadlessKey> KeysThenQuit(std::initializer_list<KeyCode> codes) {
    std::vector<HeadlessKey> keys = Keys(codes);
    keys.push_back(HeadlessKey{key::F10, false});
    return keys;
}

const TextScreen& ScreenBeforeLastKey(const HeadlessResult& result) {
    if (result.at_wait.empty()) throw std::logic_error("the program never waited for a key");
    return result.at_wait.back();
}
