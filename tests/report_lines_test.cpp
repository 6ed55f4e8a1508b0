// The report's text: difference lines at every offset width, header and closing lines.
#include "commands/report_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Line(uint64_t offset, uint8_t first, uint8_t second) {
    char buffer[kLongestReportLine + 1] = {};
    const size_t length = FormatReportLine(buffer, offset, first, second);
    EXPECT_LE(length, kLongestReportLine);
    return std::string(buffer, length);
}

TEST(ReportLines, DifferenceLineCarriesAsManyOffsetDigitsAsTheOffsetNeeds) {
    struct Case {
        uint64_t offset;
        uint8_t first, second;
        const char* line;
    };
    const Case cases[] = {
        {0, 0x00, 0xFF, "00000000: 00 FF\r\n"},
        {5, 0x05, 0xFF, "00000005: 05 FF\r\n"},
        {0x10, 0x10, 0x41, "00000010: 10 41\r\n"},
        {0xFFFFFFFF, 0xAB, 0xCD, "FFFFFFFF: AB CD\r\n"},
        {0x100000000, 0x01, 0x02, "100000000: 01 02\r\n"},  // 4 GiB
        {0x123456789AB, 0x9F, 0xA0, "123456789AB: 9F A0\r\n"},
        {0xFFFFFFFFFFFFFFFF, 0x7E, 0x80, "FFFFFFFFFFFFFFFF: 7E 80\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Line(c.offset, c.first, c.second), c.line) << c.line;
}

// A run of consecutive offsets gives the bytes of its lines one by one, across the places where
// the digits above the last two change and across 4 GiB.
TEST(ReportLines, ARunOfLinesEqualsItsLinesOneByOne) {
    struct Case {
        uint64_t offset;
        size_t count;
    };
    const Case cases[] = {
        {0, 1},
        {0, 64},
        {0xF0, 64},
        {0xFFFFFFC0, 64},
        {0xFFFFFFE0, 64},
        {0x100000000, 64},
        {0xFFFFFFFFFFFFFF00, 256},
        {0x1234, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::vector<uint8_t> first(c.count), second(c.count);
        std::string want;
        for (size_t i = 0; i < c.count; ++i) {
            first[i] = static_cast<uint8_t>(i * 7);
            second[i] = static_cast<uint8_t>(~first[i]);
            want += Line(c.offset + i, first[i], second[i]);
        }
        std::string run(c.count * kLongestReportLine, '?');
        const size_t length =
            FormatReportLineRun(run.data(), c.offset, first.data(), second.data(), c.count);
        EXPECT_EQ(run.substr(0, length), want);
    }
}

TEST(ReportLines, HeaderAndClosingLines) {
    EXPECT_EQ(ReportHeaderLine("OLD.BIN", "NEW.BIN"), "Comparing OLD.BIN and NEW.BIN\r\n");
    EXPECT_EQ(ReportClosingLines(2, true, "/work/OLD.BIN"),
              "\r\n2 differences found\r\n\r\nFile /work/OLD.BIN is longer\r\n");
    EXPECT_EQ(ReportClosingLines(1, false, ""), "\r\n1 differences found\r\n");
    EXPECT_EQ(ReportClosingLines(0, false, ""), "No differences found\r\n");
    EXPECT_EQ(ReportClosingLines(0, true, "/a/b"),
              "No differences found\r\n\r\nFile /a/b is longer\r\n");
    EXPECT_EQ(ReportClosingLines(5000000000, false, ""), "\r\n5000000000 differences found\r\n");
}

// A file that ended early: the count line, a blank line and where it ended, the offset written
// as a difference line writes it.
TEST(ReportLines, TheLinesOfAFileThatEndedEarly) {
    EXPECT_EQ(ReportEndedEarlyLines(0, "/w/b.bin", 0x64),
              "No differences found\r\n\r\nFile /w/b.bin ended at 00000064\r\n");
    EXPECT_EQ(ReportEndedEarlyLines(3, "/w/a.bin", 0),
              "\r\n3 differences found\r\n\r\nFile /w/a.bin ended at 00000000\r\n");
    EXPECT_EQ(ReportEndedEarlyLines(1, "/a", 0x1ABCDEF01),
              "\r\n1 differences found\r\n\r\nFile /a ended at 1ABCDEF01\r\n");
    EXPECT_EQ(ReportEndedEarlyLines(0, "/a", 0xFEDCBA9876543210),
              "No differences found\r\n\r\nFile /a ended at FEDCBA9876543210\r\n");
}

}  // namespace
