// A stand-in for the file system's hole reports (FileOps seek_data / seek_hole) over ordinary
// files: a test says where each file holds data, the file holds zeros everywhere else, and the
// stand-in calls everything else a hole. The bytes read of each file are counted, so a test can
// tell whether holes were read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/file_ops.h"

// [begin, end) ranges that hold data, ascending; everything else is a hole.
using Extents = std::vector<std::pair<int64_t, int64_t>>;

// Which file a report is about: its index on its volume (the inode on POSIX), as the real
// system's FileInfo tells it.
using FileKey = uint64_t;

// What the stand-in file system knows: the data extents of each file, and the bytes read of
// each, both by file.
struct HoleReport {
    std::map<FileKey, Extents> data;
    bool reports_holes = true;
    std::map<FileKey, int64_t> bytes_read;
};

// The key of a file opened through the real system's calls, and of a named file.
FileKey InodeOf(FileHandle handle);
FileKey InodeOfName(const std::string& name);

// Makes the table's seek_data and seek_hole answer from the report, and its read count bytes.
void ReportHoles(FileOps& ops, const std::shared_ptr<HoleReport>& report);
