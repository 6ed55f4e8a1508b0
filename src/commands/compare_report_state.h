// The compare report's record in the program state: the report file's name last typed in the
// Compare box and the last report's number of difference lines, both kept for the whole run.
//
// Types only; compare_report.h holds the command that reads and changes them.
#pragma once

#include <cstdint>
#include <string>

struct ReportState {
    std::string ReportTarget;
    int64_t DifferenceCount = 0;
};
