// The two title rows side by side: same-named files from two trees told apart.
//
// PairedTitle(own, other) gives the title for the path `own` while the other pane shows
// `other`; both are screen bytes (NameToScreenBytes), one per cell. It is ShortenPath(own),
// except when that equals ShortenPath(other) although the paths differ: then the title keeps
// the first component where the two paths differ, so that the two rows tell the files apart:
//   - the longest start of the path (up to a "/") that fits, then "..." for the directories
//     cut (no "..." when nothing is cut between the start and that component);
//   - the first directory that differs, cut to "..." and its last 12 characters when it is
//     longer than 15;
//   - "/.../" before the name, or "/" when that directory is the name's own;
//   - the name cut as ShortenPath cuts it ("..." and its last 17 characters beyond 20), or,
//     when the paths differ first in the name, its first 17 characters and "..." when the
//     difference lies in them.
// The result has at most 34 characters: when even the shortest start leaves too little room,
// the name gives up its first characters. Pure: reads nothing else, changes nothing.
#pragma once

#include <string>

std::string PairedTitle(const std::string& own, const std::string& other);
