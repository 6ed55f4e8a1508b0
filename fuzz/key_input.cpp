// The key decoding fuzz target's input, read into items.
#include "key_input.h"

#include "fuzz_support.h"

namespace {

constexpr uint8_t kGapMarker = 0xF8;
constexpr uint8_t kRawItemMarker = 0xFD;
constexpr uint8_t kCursesCodeMarker = 0xFE;
constexpr uint8_t kDefinedCodeMarker = 0xFF;

}  // namespace

std::vector<FedItem> FedItemsOf(std::span<const uint8_t> bytes) {
    std::vector<FedItem> items;
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t byte = bytes[i];
        // Counts the marker byte itself, so 2 and 6 below are whole lengths; a marker with fewer
        // bytes left falls to the last branch and is read as text.
        const size_t left = bytes.size() - i;
        if (byte == kGapMarker) {
            items.push_back(FedItem{true, {}});
            i += 1;
        } else if ((byte == kCursesCodeMarker || byte == kDefinedCodeMarker) && left >= 2) {
            const int base = byte == kCursesCodeMarker ? 0x100 : 0x200;
            items.push_back(FedItem{false, KeyItem(base + bytes[i + 1])});
            i += 2;
        } else if (byte == kRawItemMarker && left >= 6) {
            uint32_t value = 0;
            for (size_t k = 0; k < 4; ++k) {
                // Widened before the shift, since a byte promoted to int could overflow at k = 3.
                // Value bytes 41h 01h 00h 00h give 141h.
                value |= static_cast<uint32_t>(bytes[i + 2 + k]) << (8 * k);
            }
            items.push_back(FedItem{false, InputItem{(bytes[i + 1] & 1) != 0, value}});
            i += 6;
        } else {
            char32_t c = byte;
            const size_t length = DecodeUtf8(bytes.subspan(i), &c);
            items.push_back(FedItem{false, CharItem(c)});
            // A length of 0 means no valid character starts here; stepping one byte anyway keeps
            // the loop moving.
            i += length == 0 ? 1 : length;
        }
    }
    return items;
}

std::optional<InputItem> Poll(Feed& feed) {
    if (FeedAtEnd(feed)) {
        feed.stopped = true;
        return std::nullopt;
    }
    // The index moves on before the gap test, so the poll after a gap gives what follows it.
    const FedItem& fed = (*feed.items)[feed.next_item++];
    if (fed.gap) {
        feed.stopped = true;
        return std::nullopt;
    }
    feed.given.push_back(fed.item);
    return fed.item;
}
