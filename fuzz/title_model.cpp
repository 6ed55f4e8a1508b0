// Titles and glyphs as the paths fuzz target expects them.
#include "title_model.h"

#include <algorithm>
#include <array>

#include "host/cp437.h"

namespace {

constexpr size_t kTitleCells = 34;

// The 256 glyphs, sorted, for looking a code point up.
std::array<char32_t, 256> SortedGlyphs() {
    std::array<char32_t, 256> glyphs{};
    for (size_t b = 0; b < glyphs.size(); ++b) glyphs[b] = Cp437Glyph(static_cast<uint8_t>(b));
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
}

}  // namespace

std::string ExpectedTitle(const std::string& path) {
    if (path.size() <= kTitleCells) return path;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "..." + path.substr(path.size() - (kTitleCells - 3));
    std::string name = path.substr(slash + 1);
    if (name.size() > 20) name = "..." + name.substr(name.size() - 17);
    const std::string tail = "/" + name;
    const std::string directories = path.substr(0, slash);
    if (directories.size() + tail.size() <= kTitleCells) return directories + tail;
    // The "..." stands for the directories from one "/" on: the one nearest the name first.
    for (size_t s = directories.rfind('/'); s != std::string::npos;
         s = s == 0 ? std::string::npos : directories.rfind('/', s - 1)) {
        const std::string kept = directories.substr(0, s + 1);
        if (kept.size() + 3 + tail.size() <= kTitleCells) return kept + "..." + tail;
    }
    return "..." + tail;
}

bool HasCp437Glyph(char32_t code_point) {
    static const std::array<char32_t, 256> glyphs = SortedGlyphs();
    return std::binary_search(glyphs.begin(), glyphs.end(), code_point);
}
