// Path names and the command line.
#include "system/paths.h"

#include "system/number_text.h"

namespace {

// Makes an absolute name clean. Components are taken between slashes: empty ones (repeated
// slashes) and "." vanish, ".." removes itself and the component before it and stops at the
// root. The result ends with "/" when the name did, or when its last component was "." or ".."
// (it then names a folder, as "" and "." name the current one).
std::string CleanAbsolute(const std::string& name) {
    std::vector<std::string> kept;
    bool ends_in_folder = false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t stop = name.find('/', start);
        if (stop == std::string::npos) stop = name.size();
        const std::string component = name.substr(start, stop - start);
        const bool last = stop == name.size();
        if (component == "..") {
            if (!kept.empty()) kept.pop_back();
            ends_in_folder = true;
        } else if (component == "." || component.empty()) {
            ends_in_folder = true;
        } else {
            kept.push_back(component);
            ends_in_folder = false;
        }
        if (last) break;
        start = stop + 1;
    }
    std::string clean;
    for (const std::string& component : kept) clean += "/" + component;
    if (clean.empty() || ends_in_folder) clean += "/";
    return clean;
}

}  // namespace

std::string ParamWord(const std::vector<std::string>& words, int n) {
    if (n < 0 || static_cast<size_t>(n) >= words.size()) return "";
    return words[static_cast<size_t>(n)];
}

bool ExpandPath(FileLayer& layer, const std::string& path, std::string* expanded) {
    layer.IoResult = 0;
    if (!path.empty() && path[0] == '/') {
        *expanded = CleanAbsolute(path);
        return true;
    }
    std::string directory;
    FileFailure failure;
    if (!layer.ops.current_directory(&directory, &failure)) {
        layer.IoResult = failure.code;
        return false;
    }
    // A current directory that is not absolute (an unreachable one) cannot anchor the name.
    if (directory.empty() || directory[0] != '/') {
        layer.IoResult = kIoNotFound;
        return false;
    }
    *expanded = CleanAbsolute(directory + "/" + path);
    return true;
}

SplitName SplitPath(const std::string& path) {
    SplitName parts;
    const size_t slash = path.find_last_of('/');
    const size_t rest = slash == std::string::npos ? 0 : slash + 1;
    parts.directory = path.substr(0, rest);
    const std::string remainder = path.substr(rest);
    const size_t dot = remainder.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        parts.name = remainder;
    } else {
        parts.name = remainder.substr(0, dot);
        parts.extension = remainder.substr(dot);
    }
    return parts;
}
