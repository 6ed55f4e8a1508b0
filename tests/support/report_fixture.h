// Compare reports for tests: the report two byte strings should give, written independently of
// the program (with printf), and the keys that make F2 write one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/headless_driver.h"

// The report of files a and b named by their full paths, as the report defines it.
std::string ReferenceReport(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                            const std::string& a_path, const std::string& b_path);

// F2, the name typed into the field, Enter; then the extra keys and F10.
std::vector<HeadlessKey> ReportKeysThenQuit(const std::string& name,
                                            std::vector<HeadlessKey> after = {});

std::string TextOf(const std::vector<uint8_t>& bytes);
