// Report lines formatted by hand.
#include "commands/report_lines.h"

#include <array>

namespace {

constexpr std::array<char, 16> kHexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
constexpr int kLeastOffsetDigits = 8;

int OffsetDigits(uint64_t offset) {
    int digits = kLeastOffsetDigits;
    while (digits < 16 && (offset >> (4 * digits)) != 0) ++digits;
    return digits;
}

char* PutHexByte(char* out, uint8_t value) {
    out[0] = kHexDigits[value >> 4];
    out[1] = kHexDigits[value & 0x0F];
    return out + 2;
}

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

size_t FormatReportLine(char* out, uint64_t offset, uint8_t first, uint8_t second) {
    const int digits = OffsetDigits(offset);
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = kHexDigits[offset & 0x0F];
        offset >>= 4;
    }
    char* p = out + digits;
    *p++ = ':';
    *p++ = ' ';
    p = PutHexByte(p, first);
    *p++ = ' ';
    p = PutHexByte(p, second);
    *p++ = '\r';
    *p++ = '\n';
    return static_cast<size_t>(p - out);
}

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
