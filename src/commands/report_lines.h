// The text of a compare report, without files: the header, one line per differing position and
// the closing lines. Every line ends with CR LF.
//
// A difference line is the offset in upper-case hex (eight digits with leading zeros, more when
// the offset needs them), ": ", the first file's byte, a blank and the second file's byte, each
// as two hex digits. Lines are formatted straight into a byte buffer without printf, since a
// report of two files that differ everywhere holds one line per byte.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Bytes the report's line buffer holds before it is written out.
constexpr size_t kReportLineBufferSize = 65518;
// The longest difference line: 16 offset digits, ": ", "XX XX" and CR LF.
constexpr size_t kLongestReportLine = 16 + 2 + 5 + 2;

namespace report_lines_detail {

// The two upper-case hex digits of every byte value, one pair after the other.
constexpr std::array<char, 512> MakeHexPairs() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (size_t v = 0; v < 256; ++v) {
        pairs[2 * v] = kDigits[v >> 4];
        pairs[2 * v + 1] = kDigits[v & 0x0F];
    }
    return pairs;
}
inline constexpr std::array<char, 512> kHexPairs = MakeHexPairs();

inline void PutHexPair(char* out, uint8_t value) { std::memcpy(out, &kHexPairs[2 * value], 2); }

// The 8 hex digits of a 32-bit value, most significant first in memory, computed in one
// 64-bit word: each nibble spread into a byte of its own, then turned into its digit.
inline void PutHexWord(char* out, uint32_t value) {
    uint64_t v = value;
    v = ((v & 0xFFFF0000u) << 16) | (v & 0x0000FFFFu);
    v = ((v & 0x0000FF000000FF00u) << 8) | (v & 0x000000FF000000FFu);
    v = ((v & 0x00F000F000F000F0u) << 4) | (v & 0x000F000F000F000Fu);
    // Byte k now holds nibble k, the least significant nibble in byte 0.
    const uint64_t letters = ((v + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
    v += 0x3030303030303030u + letters * 7;  // "0"-"9", or "A"-"F" for 10-15
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    std::memcpy(out, &v, sizeof v);
}

}  // namespace report_lines_detail

// Writes the offset as a difference line starts with it into `out` (room for 16 bytes) and
// gives its length: 8 upper-case hex digits with leading zeros, more when the offset needs them.
inline size_t FormatReportOffset(char* out, uint64_t offset) {
    using report_lines_detail::PutHexWord;
    char* p = out;
    const auto high = static_cast<uint32_t>(offset >> 32);
    if (high != 0) {
        // Only the digits the high half needs go before the low eight.
        const int high_digits = (32 - std::countl_zero(high) + 3) / 4;
        char digits[8];
        PutHexWord(digits, high);
        std::memcpy(p, digits + 8 - high_digits, static_cast<size_t>(high_digits));
        p += high_digits;
    }
    PutHexWord(p, static_cast<uint32_t>(offset));
    return static_cast<size_t>(p + 8 - out);
}

// Writes the difference line for the offset into `out` (room for kLongestReportLine bytes) and
// gives its length. Inline and without loops: a report may hold one line per byte of a file.
inline size_t FormatReportLine(char* out, uint64_t offset, uint8_t first, uint8_t second) {
    using report_lines_detail::PutHexPair;
    char* p = out + FormatReportOffset(out, offset) - 8;
    p[8] = ':';
    p[9] = ' ';
    PutHexPair(p + 10, first);
    p[12] = ' ';
    PutHexPair(p + 13, second);
    p[15] = '\r';
    p[16] = '\n';
    return static_cast<size_t>(p + 17 - out);
}

// Writes the lines of `count` consecutive differing offsets from `offset` on, the bytes at
// offset + i being first[i] and second[i]: the same bytes as FormatReportLine line by line
// (room for count x kLongestReportLine bytes), and gives their length. Lines of offsets below
// 4 GiB that share all but their last two digits reuse the others.
inline size_t FormatReportLineRun(char* out, uint64_t offset, const uint8_t* first,
                                  const uint8_t* second, size_t count) {
    using report_lines_detail::PutHexPair;
    using report_lines_detail::PutHexWord;
    char* p = out;
    size_t i = 0;
    while (i < count) {
        const uint64_t at = offset + i;
        if ((at >> 32) != 0) {
            p += FormatReportLine(p, at, first[i], second[i]);
            ++i;
            continue;
        }
        const size_t same = std::min<size_t>(count - i, 256 - static_cast<size_t>(at & 0xFF));
        char head[8];
        PutHexWord(head, static_cast<uint32_t>(at));
        for (size_t k = i; k < i + same; ++k, p += 17) {
            std::memcpy(p, head, 8);
            PutHexPair(p + 6, static_cast<uint8_t>(offset + k));
            p[8] = ':';
            p[9] = ' ';
            PutHexPair(p + 10, first[k]);
            p[12] = ' ';
            PutHexPair(p + 13, second[k]);
            p[15] = '\r';
            p[16] = '\n';
        }
        i += same;
    }
    return static_cast<size_t>(p - out);
}

// "Comparing FIRST and SECOND" CR LF.
std::string ReportHeaderLine(std::string_view first_name, std::string_view second_name);

// After the difference lines: a blank line and "N differences found", or "No differences found";
// then, when the files' sizes differ, a blank line and "File PATH is longer".
std::string ReportClosingLines(int64_t difference_count, bool sizes_differ,
                               std::string_view longer_path);
// After the difference lines of a comparison that ended early because a file ended before the
// shorter FileSize: the count line as above, then a blank line and "File PATH ended at OFFSET",
// the offset as a difference line writes it. It takes the place of the "is longer" line.
std::string ReportEndedEarlyLines(int64_t difference_count, std::string_view path, uint64_t offset);
