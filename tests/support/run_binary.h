// Runs the real zrv binary without a terminal and collects its standard error and exit code.
#pragma once

#include <string>
#include <vector>

struct BinaryRun {
    int exit_code = -1;
    std::string error_output;
};

// Standard input comes from /dev/null; `directory` is the working directory ("" to keep ours).
// Standard output goes to /dev/null, or to the file `output` names (emptied first, or appended
// to when `append`).
BinaryRun RunBinary(const std::vector<std::string>& args, const std::string& directory = "",
                    const std::string& output = "", bool append = false);
