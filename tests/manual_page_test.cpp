// The manual page: groff reads it without a warning, it carries the build's version and date,
// and it names every key of the key summary.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "frame/usage_text.h"

namespace {

const std::string kPage = ZRV_SOURCE_DIR "/doc/zrv.1";

// Runs a shell command and gives what it wrote on standard output and standard error.
std::string OutputOf(const std::string& command, int* status) {
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return "";
    }
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    *status = ::pclose(pipe);
    return text;
}

std::string PageText() {
    std::ifstream in(kPage);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ManualPage, GroffFindsNothingToWarnAbout) {
    int status = 0;
    OutputOf("command -v groff", &status);
    if (status != 0) GTEST_SKIP() << "groff is not installed (Debian package groff-base)";
    for (const char* device : {"", " -Tutf8", " -Tascii"}) {
        const std::string output =
            OutputOf(std::string("groff -man -ww -z") + device + " '" + kPage + "'", &status);
        EXPECT_EQ(status, 0) << device;
        EXPECT_EQ(output, "") << device;
    }
}

TEST(ManualPage, TitleLineCarriesTheBuildsVersionAndDate) {
    const std::string page = PageText();
    ASSERT_FALSE(page.empty()) << kPage;
    const std::string title = page.substr(0, page.find('\n'));
    EXPECT_EQ(title, ".TH ZRV 1 " GEMELON_RELEASE_DATE " \"Gemelon " GEMELON_VERSION
                     "\" \"User Commands\"");
}

TEST(ManualPage, NamesEveryKeyOfTheSummaryAndTheOptions) {
    std::string page = PageText();
    ASSERT_FALSE(page.empty()) << kPage;
    // The page writes a hyphen as "\-".
    for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.erase(at, 1);
    // The words of the KEYS section's tags (".B Esc, F10" gives Esc and F10).
    const size_t keys_at = page.find(".SH KEYS\n");
    ASSERT_NE(keys_at, std::string::npos);
    std::istringstream section(page.substr(keys_at, page.find("\n.SH ", keys_at + 1) - keys_at));
    std::set<std::string> tagged;
    for (std::string line; std::getline(section, line);) {
        if (line.rfind(".B ", 0) != 0) continue;
        std::istringstream words(line.substr(3));
        for (std::string word; words >> word;) {
            if (word.back() == ',') word.pop_back();
            tagged.insert(word);
        }
    }
    for (size_t i = 0; i < KeySummarySize(); ++i) {
        std::istringstream keys{std::string(KeySummaryBegin()[i].keys)};
        for (std::string key; keys >> key;) EXPECT_EQ(tagged.count(key), 1u) << key;
    }
    for (const char* key : {"F2", "F4", "Shift-F4", "F9"}) EXPECT_EQ(tagged.count(key), 1u) << key;
    for (const char* section :
         {".SH SYNOPSIS", ".SH KEYS", ".SH THE TITLE ROWS", ".SH EXIT STATUS", ".SH ENVIRONMENT",
          ".SH NOTES", "--help", "--version", ".B --\n", ">sync<"}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
}

}  // namespace
