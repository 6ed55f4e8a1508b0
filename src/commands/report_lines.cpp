// Report lines formatted by hand.
#include "commands/report_lines.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string ReportHeaderLine(std::string_view first_name, std::string_view second_name) {
    std::string line = "Comparing ";
    line += first_name;
    line += " and ";
    line += second_name;
    line += kLineEnd;
    return line;
}

std::string ReportClosingLines(int64_t difference_count, bool sizes_differ,
                               std::string_view longer_path) {
    std::string text;
    if (difference_count > 0) {
        text += kLineEnd;
        text += std::to_string(difference_count);
        text += " differences found";  // plural also for one, as the report has always said
    } else {
        text += "No differences found";
    }
    text += kLineEnd;
    if (sizes_differ) {
        text += kLineEnd;
        text += "File ";
        text += longer_path;
        text += " is longer";
        text += kLineEnd;
    }
    return text;
}
