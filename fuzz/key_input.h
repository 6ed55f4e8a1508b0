// The key decoding fuzz target's input: what a terminal sends, as ncurses hands it over, and an
// InputStream poll that hands it out.
//
// UTF-8 text gives one character item per character (a byte that starts no valid UTF-8
// character is an item of its own value), with markers that no UTF-8 text holds:
//   F8h                a gap: nothing more arrives within the Esc delay
//   FEh b              a key code item 100h + b (ncurses' own codes, KEY_MIN to KEY_MAX)
//   FFh b              a key code item 200h + b (codes define_key hands out)
//   FDh f v0 v1 v2 v3  any item: a key code when f is odd, value v0 + 100h v1 + ... (little end)
// A marker cut short by the end is a character of its own value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/terminal_keys.h"

// One thing the terminal delivers: an item, or a gap.
struct FedItem {
    bool gap = false;
    InputItem item;
};

std::vector<FedItem> FedItemsOf(std::span<const uint8_t> bytes);

// The terminal as the InputStream's poll sees it: items in order, each handed out once.
struct Feed {
    const std::vector<FedItem>* items = nullptr;
    size_t next_item = 0;
    std::vector<InputItem> given;  // every item handed out, in order
    bool stopped = false;          // a poll met a gap or the end since this was last cleared
};

inline bool FeedAtEnd(const Feed& feed) { return feed.next_item >= feed.items->size(); }
// The next item; nothing at a gap (which is used up) or at the end.
std::optional<InputItem> Poll(Feed& feed);
