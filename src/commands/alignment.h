// The alignment of two files: a list of segments that covers both from offset 0 to their ends,
// in order, going only forward in both.
//
// A segment is equal (length bytes of A equal to length bytes of B), changed (length bytes of A
// opposite length bytes of B, column by column), A only (length bytes of A opposite a gap) or
// B only (a gap opposite length bytes of B). Each segment records where it starts in both files
// and in the alignment's columns (one column per byte pair or per byte opposite a gap), so that
// a view can find the segment of a column, or of a file offset, by binary search. On a gap side
// the offset is that file's next byte. Equal segments are exact and at least
// kMinimumEqualRun long, but at the start or the end of both files; between two equal
// segments the changed columns come first, then the A-only or B-only rest.
//
// An edit is a maximal run of non-equal segments. The segments live in a deque: it grows
// without moving what it holds (no copy at twice the size when it grows), which keeps the
// record memory within kAlignmentRecordBytes, and a view can still insert in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

enum class SegmentKind : uint8_t { Equal, Changed, OnlyA, OnlyB };

struct AlignmentSegment {
    int64_t offset_a = 0;
    int64_t offset_b = 0;
    int64_t column = 0;
    int64_t length = 0;
    SegmentKind kind = SegmentKind::Equal;
    bool operator==(const AlignmentSegment&) const = default;
};

// The shortest equal run that stands between two edits.
constexpr int64_t kMinimumEqualRun = 32;
// The most memory the segment records take, 48 MB; a pair that needs more is "too many
// differences". A record takes its size and its share of the deque's blocks and their
// allocation (a block of 512 bytes holds 12 records), 48 bytes at most.
constexpr int64_t kAlignmentRecordBytes = 48'000'000;
constexpr int64_t kBytesPerSegment = 48;
static_assert(sizeof(AlignmentSegment) <= 40);
constexpr int64_t kAlignmentRecordLimit = kAlignmentRecordBytes / kBytesPerSegment;

struct Alignment {
    std::deque<AlignmentSegment> segments;
    int64_t size_a = 0;
    int64_t size_b = 0;
    int64_t columns = 0;                           // the columns of all segments
    int64_t record_limit = kAlignmentRecordLimit;  // segments it may hold
};

// One edit: n bytes of A at offset_a replaced by m bytes of B at offset_b, of which
// min(n, m) are changed columns.
struct AlignmentEdit {
    int64_t offset_a = 0;
    int64_t offset_b = 0;
    int64_t length_a = 0;
    int64_t length_b = 0;
    bool operator==(const AlignmentEdit&) const = default;
};

// Sums over an alignment: the bytes only in A, only in B, and the changed columns.
struct AlignmentTotals {
    int64_t edits = 0;
    int64_t only_a = 0;
    int64_t only_b = 0;
    int64_t changed = 0;
};

// Appends a segment after the last one (lengths of 0 are dropped, and a segment of the same
// kind as the last one joins it); false when record_limit does not let it in.
bool AppendSegment(Alignment& alignment, SegmentKind kind, int64_t length);
// Appends an edit of n bytes of A and m of B: the changed columns, then the rest.
bool AppendEdit(Alignment& alignment, int64_t length_a, int64_t length_b);

// The index of the segment that holds the column (the last segment for a column beyond them);
// segments must not be empty.
size_t SegmentOfColumn(const Alignment& alignment, int64_t column);

// The index of the segment that holds the byte at `offset` of file A (in_a) or B; segments
// must not be empty and the offset must lie in the file.
size_t SegmentOfOffset(const Alignment& alignment, bool in_a, int64_t offset);

// After a one-byte write at `offset` of file A (in_a) or B: a byte of an equal segment becomes
// a changed column of its own, which splits the segment into equal, changed 1, equal (the
// 32-byte minimum does not hold there) and joins a changed segment beside it; a byte of a
// changed column or opposite a gap stays in its segment. Offsets and columns do not move.
// False, with the alignment as it was, when the record limit leaves no room.
bool MarkByteWritten(Alignment& alignment, bool in_a, int64_t offset);

// The edits in order.
std::vector<AlignmentEdit> AlignmentEdits(const Alignment& alignment);
AlignmentTotals TotalsOf(const Alignment& alignment);
