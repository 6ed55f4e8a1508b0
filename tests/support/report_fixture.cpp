/*
 * Builds the expected text of a compare report byte by byte, and the key list that asks the
 * program for one. The report is a heading, one line for each differing offset, a total, and a
 * last line when the sizes differ.
 */
#include "support/report_fixture.h"

#include <cstdio>
#include <filesystem>

std::string ReferenceReport(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                            const std::string& a_path, const std::string& b_path) {
    auto bare = [](const std::string& path) {
        return std::filesystem::path(path).filename().string();
    };
    std::string report = "Comparing " + bare(a_path) + " and " + bare(b_path) + "\r\n";
    // Only the common length is compared; the longer file's extra bytes do not add to the count.
    const size_t length = a.size() < b.size() ? a.size() : b.size();
    long long count = 0;
    for (size_t i = 0; i < length; ++i) {
        if (a[i] == b[i]) continue;
        char line[64];
        // Bytes 41 and 42 at offset 10 give "0000000A: 41 42". Eight digits are the least width,
        // so larger offsets just print wider.
        std::snprintf(line, sizeof line, "%08llX: %02X %02X\r\n",
                      static_cast<unsigned long long>(i), a[i], b[i]);
        report += line;
        ++count;
    }
    report += count > 0 ? "\r\n" + std::to_string(count) + " differences found\r\n"
                        : std::string("No differences found\r\n");
    // This line names the file by its path as given, unlike the heading, which drops the folders.
    if (a.size() != b.size()) {
        report += "\r\nFile " + (a.size() > b.size() ? a_path : b_path) + " is longer\r\n";
    }
    return report;
}

std::vector<HeadlessKey> ReportKeysThenQuit(const std::string& name,
                                            std::vector<HeadlessKey> after) {
    std::vector<HeadlessKey> keys{HeadlessKey{key::F2, false}};
    for (char c : name) keys.push_back(HeadlessKey{static_cast<uint8_t>(c), false});
    keys.push_back(HeadlessKey{key::Enter, false});
    keys.insert(keys.end(), after.begin(), after.end());
    keys.push_back(HeadlessKey{key::F10, false});
    return keys;
}

std::string TextOf(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
