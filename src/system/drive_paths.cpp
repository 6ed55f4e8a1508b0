// Drive-letter path names made absolute, cleaned and split.
#include "system/drive_paths.h"

namespace {

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the tail.
bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Raises only a to z and ignores the locale; any other character comes back as it is.
char DriveLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The directory as the part after "X:\", whichever form it came in.
std::string WithoutDriveAndRoot(std::string directory) {
    // The drive goes first, so that the root's backslash is then at the front: "C:\DOS\" becomes
    // "DOS", and "C:\" becomes empty.
    if (directory.size() >= 2 && directory[1] == ':') directory.erase(0, 2);
    while (!directory.empty() && directory.front() == '\\') directory.erase(0, 1);
    while (!directory.empty() && directory.back() == '\\') directory.pop_back();
    return directory;
}

// Drops "." and ".." components at each "\" and at the end, from left to right.
std::string Cleaned(const std::string& name) {
    std::string out;
    // Runs one step past the last character, so that a final "." or ".." is handled like one
    // followed by a backslash.
    for (size_t i = 0; i <= name.size(); ++i) {
        const bool at_end = i == name.size();
        if (!at_end && name[i] != '\\') {
            out.push_back(name[i]);
            continue;
        }
        if (EndsWith(out, "\\.")) {
            out.resize(out.size() - 2);
        } else if (EndsWith(out, "\\..")) {
            // For "C:\A\..\B", out is "C:\A\.." at the third backslash. Cutting three characters
            // leaves "C:\A", cutting at its last backslash leaves "C:", and the result is "C:\B".
            out.resize(out.size() - 3);
            if (!EndsWith(out, ":")) {
                const size_t slash = out.find_last_of('\\');
                if (slash != std::string::npos) out.resize(slash);
            }
        }
        if (!at_end) out.push_back('\\');
    }
    return out;
}

}  // namespace

std::string ExpandDrivePath(std::string_view path, char current_drive,
                            const DriveDirectoryOf& directory_of, uint16_t* error) {
    *error = 0;
    std::string name(path);
    for (char& c : name) {
        if (c == '/') c = '\\';
    }
    const bool has_drive = name.size() >= 2 && name[1] == ':';
    // Tested after the slashes were turned, so "//server/share" is caught as well and comes back
    // with backslashes.
    if (!has_drive && name.rfind("\\\\", 0) == 0) return name;
    const char drive = DriveLetter(has_drive ? name[0] : current_drive);
    const std::string rest = has_drive ? name.substr(2) : name;
    std::string expanded{drive, ':'};
    // "C:" alone counts as relative and yields the drive's current directory with a trailing
    // backslash.
    if (rest.empty() || rest[0] != '\\') {
        expanded += '\\';
        std::string directory;
        // A failure does not end the call: expanded is already the root, and *error keeps the
        // code.
        if (directory_of(drive, &directory, error)) {
            directory = WithoutDriveAndRoot(directory);
            if (!directory.empty()) expanded += directory + '\\';
        }
    }
    expanded += rest;
    expanded = Cleaned(expanded);
    // Restores the root when the components cancel out, as in "C:\..".
    if (EndsWith(expanded, ":")) expanded += '\\';
    return expanded;
}

DriveSplitName SplitDrivePath(std::string_view path) {
    DriveSplitName parts;
    const size_t cut = path.find_last_of("\\:");
    const size_t rest = cut == std::string_view::npos ? 0 : cut + 1;
    parts.directory = path.substr(0, rest);
    const std::string_view remainder = path.substr(rest);
    const size_t dot = remainder.find_last_of('.');
    // A leading dot belongs to the name, so ".cfg" has no extension, while "A.TAR.GZ" splits into
    // "A.TAR" and ".GZ". The three parts joined always give the path back.
    if (dot == std::string_view::npos || dot == 0) {
        parts.name = remainder;
    } else {
        parts.name = remainder.substr(0, dot);
        parts.extension = remainder.substr(dot);
    }
    return parts;
}
