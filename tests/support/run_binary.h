// Runs the real zrv binary without a terminal and collects its standard error and exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BinaryRun {
    int exit_code = -1;
    std::string error_output;
    std::string output;  // standard output, when it was not sent to a named file
};

// How the child differs from a plain start.
struct ChildSetup {
    bool close_output = false;    // standard output closed instead of collected
    int64_t file_size_limit = 0;  // RLIMIT_FSIZE in bytes (ulimit -f); 0 for none
    int input_fd = -1;            // standard input from this descriptor instead of /dev/null
};

// Standard input comes from /dev/null (or setup.input_fd); `directory` is the working directory (""
// to keep ours). Standard output is collected, or goes to the file `output_to` names (e.g.
// "/dev/full"), emptied first or, with `append`, appended to.
BinaryRun RunBinary(const std::vector<std::string>& args, const std::string& directory = "",
                    const std::string& output_to = "", bool append = false,
                    const ChildSetup& setup = {});
