// A headless session over two files, for tests that call the logic between keys.
#pragma once

#include <memory>
#include <string>

#include "frame/headless_driver.h"

std::unique_ptr<HeadlessSession> OpenSession(const std::string& first, const std::string& second,
                                             int rows = 25, bool monochrome = false);
