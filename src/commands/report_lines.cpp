// Report lines formatted by hand.
#include "commands/report_lines.h"

namespace {

// Builds the report's header and closing text as strings and leaves the writing to the caller.
// Both closings begin with CountLine, and a report that runs to its end gets one or the other.
constexpr std::string_view kLineEnd = "\r\n";

// A blank line and "N differences found", or "No differences found".
std::string CountLine(int64_t difference_count) {
    std::string text;
    // With a count of 0 no difference lines stand above, so no blank line is needed to set the
    // count apart.
    if (difference_count > 0) {
        text += kLineEnd;
        text += std::to_string(difference_count);
        text += " differences found";  // plural also for one, as the report has always said
    } else {
        text += "No differences found";
    }
    text += kLineEnd;
    return text;
}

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
    std::string text = CountLine(difference_count);
    // With equal sizes longer_path is ignored, so the caller may pass either path.
    if (sizes_differ) {
        text += kLineEnd;
        text += "File ";
        text += longer_path;
        text += " is longer";
        text += kLineEnd;
    }
    return text;
}

std::string ReportEndedEarlyLines(int64_t difference_count, std::string_view path,
                                  uint64_t offset) {
    std::string text = CountLine(difference_count);
    char digits[16];
    text += kLineEnd;
    text += "File ";
    text += path;
    text += " ended at ";
    // The call fills digits before append copies them; its returned length bounds the copy, since
    // no NUL is written. Offset 0x1A gives 0000001A, and 4 GiB gives the nine digits 100000000.
    text.append(digits, FormatReportOffset(digits, offset));
    text += kLineEnd;
    return text;
}
