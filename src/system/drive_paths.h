// Path names with drive letters and backslashes, as Windows (and the PC before it) writes them.
//
// ExpandDrivePath makes a name absolute. A name that starts with a letter and ":" names its
// drive (a-z raised to A-Z, nothing else of the name changes case); any other name is on the
// current drive. "/" is turned into "\" first, since Windows takes it as a separator too and the
// name would otherwise open another file than the one shown. A name whose rest does not start
// with "\" is joined to that drive's own current directory (which `directory_of` gives, as a
// full "X:\..." name or as the part after "X:\"); when that cannot be found, *error is set to
// what `directory_of` reported and the name is joined to the drive's root instead. Then, from
// left to right, a component "." vanishes and a component ".." removes itself and the component
// before it, never the drive; nothing else is cleaned (repeated backslashes stay). A trailing
// "\" stays, and a drive alone ends in "\". A name without a drive letter that starts with "\\"
// (a network share, a "\\?\" or "\\.\" name) is given back unchanged. Nothing is cut.
//
// SplitDrivePath splits into directory (up to and including the last "\" or ":"), name and
// extension (from the last "." unless that is the remainder's first character).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The current directory of the drive with letter `drive` ('A'-'Z' or any other character a
// name began with); false with *error set when it cannot be found.
using DriveDirectoryOf = std::function<bool(char drive, std::string* directory, uint16_t* error)>;

std::string ExpandDrivePath(std::string_view path, char current_drive,
                            const DriveDirectoryOf& directory_of, uint16_t* error);

struct DriveSplitName {
    std::string directory;
    std::string name;
    std::string extension;
};
DriveSplitName SplitDrivePath(std::string_view path);
