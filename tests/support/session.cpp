#include "support/session.h"

#include <stdexcept>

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
