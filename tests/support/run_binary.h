// Runs the real zrv binary without a terminal and collects its standard error and exit code.
#pragma once

#include <string>
#include <vector>

struct BinaryRun {
    int exit_code = -1;
    std::string error_output;
    std::string output;  // standard output, when it was not sent to a named file
};

// Standard input comes from /dev/null; `directory` is the working directory ("" to keep ours).
// Standard output is collected, or goes to the file `output_to` names (e.g. "/dev/full"),
// emptied first or, with `append`, appended to.
BinaryRun RunBinary(const std::vector<std::string>& args, const std::string& directory = "",
                    const std::string& output_to = "", bool append = false);
