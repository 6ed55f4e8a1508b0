// Path names and the command line.
#include "system/paths.h"

#include "host/path_style.h"
#include "system/drive_paths.h"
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

char UpperDrive(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A name made absolute by the rules of drive letters: the current drive is the current
// directory's, whose own directory it is; another drive's directory is asked for when the name
// needs it. Where the current directory has no drive (a network share), only a name with a
// drive of its own, or a share's name, can be made absolute.
bool ExpandWithDrives(FileLayer& layer, const std::string& path, std::string* expanded) {
    std::string current;
    FileFailure failure;
    if (!layer.ops.current_directory(&current, &failure)) {
        layer.IoResult = failure.code;
        return false;
    }
    const char current_drive =
        current.size() >= 2 && current[1] == ':' ? UpperDrive(current[0]) : 0;
    const bool own_drive = path.size() >= 2 && path[1] == ':';
    const bool share = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
                       (path[1] == '\\' || path[1] == '/');
    if (current_drive == 0 && !own_drive && !share) {
        layer.IoResult = kIoPathNotFound;
        return false;
    }
    const DriveDirectoryOf directory_of = [&](char drive, std::string* directory, uint16_t* error) {
        if (drive == current_drive) {
            *directory = current;
            return true;
        }
        FileFailure asked;
        if (!layer.ops.drive_directory) {
            *error = kIoPathNotFound;
            return false;
        }
        if (!layer.ops.drive_directory(drive, directory, &asked)) {
            *error = asked.code;
            return false;
        }
        return true;
    };
    uint16_t error = 0;
    std::string made = ExpandDrivePath(path, current_drive, directory_of, &error);
    if (error != 0) {
        layer.IoResult = error;
        return false;
    }
    *expanded = std::move(made);
    return true;
}

}  // namespace

std::string ParamWord(const std::vector<std::string>& words, int n) {
    if (n < 0 || static_cast<size_t>(n) >= words.size()) return "";
    return words[static_cast<size_t>(n)];
}

bool ExpandPath(FileLayer& layer, const std::string& path, std::string* expanded) {
    layer.IoResult = 0;
    if (kDriveLetterNames) return ExpandWithDrives(layer, path, expanded);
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
    if (kDriveLetterNames) {
        DriveSplitName parts = SplitDrivePath(path);
        return SplitName{std::move(parts.directory), std::move(parts.name),
                         std::move(parts.extension)};
    }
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
