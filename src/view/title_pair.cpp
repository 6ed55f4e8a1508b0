// Titles that tell two same-named files apart.
#include "view/title_pair.h"

#include <string_view>
#include <vector>

#include "host/path_style.h"
#include "view/pane_render.h"

namespace {

constexpr size_t kLongestName = 20;  // a longer name keeps "..." and its last 17 characters
constexpr size_t kNameTail = 17;
constexpr size_t kLongestFolder = 15;  // a longer directory keeps "..." and its last 12
constexpr size_t kFolderTail = 12;
constexpr std::string_view kCut = "...";
// The separator as text, and "/.../" written with it.
const std::string kSeparator(1, kPathSeparator);
const std::string kCutFolders = kSeparator + "..." + kSeparator;

// The first part of an absolute path: empty before a leading "/", or a drive ("C:").
bool IsRootPart(const std::string& part) {
    return part.empty() || (kDriveLetterNames && part.size() == 2 && part[1] == ':');
}

// The parts between the "/"s: for "/a/b" {"", "a", "b"}.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts(1);
    for (char c : path) {
        if (c == kPathSeparator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

std::string KeepTail(const std::string& text, size_t longest, size_t tail) {
    if (text.size() <= longest) return text;
    return std::string(kCut) + text.substr(text.size() - tail);
}

// The name as the title shows it; `first_difference` is where it first differs from the other
// path's part at its place, npos when it differs nowhere within the name.
std::string CutName(const std::string& name, size_t first_difference) {
    if (name.size() > kLongestName && first_difference < kNameTail) {
        return name.substr(0, kNameTail) + std::string(kCut);
    }
    return KeepTail(name, kLongestName, kNameTail);
}

size_t FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i < a.size() || i < b.size() ? i : std::string::npos;
}

// The first k parts of the path, each followed by its "/".
std::string Start(const std::vector<std::string>& parts, size_t k) {
    std::string start;
    for (size_t i = 0; i < k; ++i) start += parts[i] + kSeparator;
    return start;
}

// The title that keeps part `differing` of the path: a start that fits, "..." for what is cut
// after it, the folder part (empty when the differing part is the name), then the name.
std::string TitleAround(const std::vector<std::string>& parts, size_t differing,
                        const std::string& folder_part, const std::string& name) {
    const std::string tail = folder_part + name;
    const std::string whole = Start(parts, differing) + tail;
    if (whole.size() <= kTitleWidth) return whole;
    // An absolute path keeps at least its leading "/" (or drive); a relative one may lose its
    // whole start.
    const size_t fewest = differing >= 1 && IsRootPart(parts[0]) ? 1 : 0;
    const std::string ellipsis = std::string(kCut) + kSeparator;
    for (size_t k = differing; k-- > fewest;) {
        const std::string title = Start(parts, k) + ellipsis + tail;
        if (title.size() <= kTitleWidth) return title;
    }
    // Too long even so: the name keeps as many of its last characters as fit after a "...".
    const std::string lead =
        Start(parts, fewest) + (differing > fewest ? ellipsis : std::string()) + folder_part;
    const std::string& full_name = parts.back();
    const size_t used = lead.size() + kCut.size();
    const size_t room = kTitleWidth > used ? kTitleWidth - used : 0;
    const size_t from = full_name.size() > room ? full_name.size() - room : 0;
    return lead + std::string(kCut) + full_name.substr(from);
}

}  // namespace

std::string PairedTitle(const std::string& own, const std::string& other) {
    const std::string plain = ShortenPath(own);
    if (own == other || plain != ShortenPath(other)) return plain;
    const std::vector<std::string> parts = Components(own);
    const std::vector<std::string> theirs = Components(other);
    size_t differing = 0;
    while (differing < parts.size() && differing < theirs.size() &&
           parts[differing] == theirs[differing]) {
        ++differing;
    }
    // One path is the other's start: no part of it differs; keep the plain title.
    if (differing == parts.size()) return plain;
    const bool in_name = differing + 1 == parts.size();
    const size_t name_difference = in_name && differing < theirs.size()
                                       ? FirstDifference(parts.back(), theirs[differing])
                                       : std::string::npos;
    const std::string name = CutName(parts.back(), name_difference);
    if (in_name) return TitleAround(parts, differing, "", name);
    // The name's own directory is followed by "/" alone, any other by "/.../".
    const bool own_folder = differing + 2 == parts.size();
    const std::string folder = KeepTail(parts[differing], kLongestFolder, kFolderTail) +
                               (own_folder ? kSeparator : kCutFolders);
    return TitleAround(parts, differing, folder, name);
}
