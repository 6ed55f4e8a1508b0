// Path names and the command line.
//
// ParamWord gives the n-th word the shell passed (argv[n]), or "" when there is none.
// ExpandPath makes a name absolute with "/" as the separator: a relative name is joined to the
// current directory, "." components vanish, ".." removes itself and the component before it
// (never above "/"), repeated slashes collapse, a trailing "/" stays, and a name ending in "." or
// ".." ends in "/" (so "" and "." give the current directory with a trailing "/"); nothing is
// cut at any length. ExpandPath first sets IoResult to 0. When the current directory cannot be
// found and the name is relative, it gives false, sets IoResult and leaves *expanded alone; the
// caller must refuse the name rather than join it to "/". An absolute name needs no current
// directory.
// SplitPath splits into directory (up to and including the last "/"), name and extension (from
// the last "." unless that is the remainder's first character).
#pragma once

#include <string>
#include <vector>

#include "system/file_access.h"

// A name as it may be shown in a message: control bytes (00h-1Fh, 7Fh, 80h-9Fh) as \xHH, so
// that no name can send control codes to a terminal.
std::string PrintableName(const std::string& name);

std::string ParamWord(const std::vector<std::string>& words, int n);

bool ExpandPath(FileLayer& layer, const std::string& path, std::string* expanded);

struct SplitName {
    std::string directory;
    std::string name;
    std::string extension;
};
SplitName SplitPath(const std::string& path);
