// The file a compare report goes to, opened so that making a report can never destroy one of
// the files it compares.
//
// OpenReportTarget creates the named file or opens it for writing without emptying it
// (OpenMode::WriteKeeping: never blocking, no controlling terminal; a folder cannot be opened),
// then looks at what the name led to: anything but a regular file (a FIFO, a device), a file
// that is one of the compared files (the same identity, whatever the name: links
// included) or the backing file of a compared loop device is closed again untouched. Only a target
// that passes is emptied (length 0), ready for the report's first byte. CheckOutputTarget makes the
// same identity check for a file opened elsewhere (standard output), after it made sure that the
// file is open for writing (else Failed with kIoNotWritable: standard output closed, or
// held on /dev/null for reading in its place). Both leave IoResult at 0; a failure's code is
// handed back in *code.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "system/file_access.h"

enum class TargetOutcome {
    Opened,
    Failed,      // the name could not be opened or emptied (*code says why)
    NotRegular,  // a FIFO or a device
    IsCompared,  // one of the compared files, or the file a compared loop device reads
};

// The two files being compared, as opened for reading.
using ComparedFiles = std::array<DiskFile*, 2>;

TargetOutcome OpenReportTarget(FileLayer& files, const std::string& name,
                               const ComparedFiles& compared, DiskFile& target, uint16_t* code);
TargetOutcome CheckOutputTarget(FileLayer& files, DiskFile& output, const ComparedFiles& compared,
                                uint16_t* code);
