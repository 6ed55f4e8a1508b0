// The text of a compare report, without files: the header, one line per differing position and
// the closing lines. Every line ends with CR LF.
//
// A difference line is the offset in upper-case hex (eight digits with leading zeros, more when
// the offset needs them), ": ", the first file's byte, a blank and the second file's byte, each
// as two hex digits. Lines are formatted straight into a byte buffer without printf, since a
// report of two files that differ everywhere holds one line per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bytes the report's line buffer holds before it is written out.
constexpr size_t kReportLineBufferSize = 65518;
// The longest difference line: 16 offset digits, ": ", "XX XX" and CR LF.
constexpr size_t kLongestReportLine = 16 + 2 + 5 + 2;

// Writes the difference line for the offset into `out` (room for kLongestReportLine bytes) and
// gives its length.
size_t FormatReportLine(char* out, uint64_t offset, uint8_t first, uint8_t second);

// "Comparing FIRST and SECOND" CR LF.
std::string ReportHeaderLine(std::string_view first_name, std::string_view second_name);

// After the difference lines: a blank line and "N differences found", or "No differences found";
// then, when the files' sizes differ, a blank line and "File PATH is longer".
std::string ReportClosingLines(int64_t difference_count, bool sizes_differ,
                               std::string_view longer_path);
