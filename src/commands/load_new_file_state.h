// The New File box's record in the program state: the name it held when it last closed, for the
// next F9 of the run.
//
// Types only; load_new_file.h holds the command that reads and changes it.
#pragma once

#include <string>

struct NewFileBox {
    std::string LastLoadName;
};
