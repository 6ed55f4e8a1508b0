// A stand-in for the file system's hole reports (FileOps seek_data / seek_hole) over ordinary
// files: a test says where each file holds data, the file holds zeros everywhere else, and the
// stand-in calls everything else a hole. The bytes read of each file are counted, so a test can
// tell whether holes were read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/file_ops.h"

// [begin, end) ranges that hold data, ascending; everything else is a hole.
using Extents = std::vector<std::pair<int64_t, int64_t>>;

// What the stand-in file system knows: the data extents of each file, and the bytes read of
// each, both by inode.
struct HoleReport {
    std::map<ino_t, Extents> data;
    bool reports_holes = true;
    std::map<ino_t, int64_t> bytes_read;
};

ino_t InodeOf(FileHandle handle);
ino_t InodeOfName(const std::string& name);

// Makes the table's seek_data and seek_hole answer from the report, and its read count bytes.
void ReportHoles(FileOps& ops, const std::shared_ptr<HoleReport>& report);
