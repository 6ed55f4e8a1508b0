// The line that tells why the two files to compare could not both be opened, the same for the
// browsing start-up and the report mode.
//
// A name that could not be made absolute: "File not found NAME" with the name as given. A file
// that could not be opened: "File not found FULLPATH", with the reason in brackets when the name
// exists but was refused, so that the user is not told that an existing file is missing:
// " (a directory)", " (not a regular file)", " (replaced while it was being opened)", or the
// system's own words in lower case (" (permission denied)"). A FIFO or pipe that could not be
// read whole into its temporary copy: "Unable to read FULLPATH into a temporary file" and the
// system's words (" (no space left on device)"). A file that could not be
// measured: "File not found FULLPATH". An empty file: "ERROR - FULLPATH is a null file". Names
// are shown printable (name_text.h).
#pragma once

#include <array>
#include <string>

#include "view/pane_file.h"

std::string OpeningRefusalLine(const std::array<FileSlot, 2>& slots, const OpeningRefusal& refusal);
