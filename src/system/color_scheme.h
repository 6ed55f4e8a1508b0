// The colour scheme: the attribute roles of every screen element, in a colour and a
// monochrome variant. SelectColorScheme picks the variant that fits the display.
#pragma once

#include <cstdint>

struct ColorScheme {
    uint8_t AttrShadow;  // 0 means no shadow is drawn at all
    uint8_t AttrKeyDigit;
    uint8_t AttrByte;
    uint8_t AttrDiff;
    uint8_t DiffForeground;  // a foreground value, not an attribute
    uint8_t AttrAddress;
    uint8_t AttrTitle;
    uint8_t AttrBox;
    uint8_t AttrField;
    uint8_t ScreenBackground;  // a background colour number; its low three bits count
    uint8_t AttrCursorDiff;
    uint8_t AttrEchoDiff;
    uint8_t AttrCursor;
    uint8_t AttrEcho;
    uint8_t AttrScrollBar;
    uint8_t AttrEditCell;
    uint8_t AttrGap;  // a gap of the aligned view: "--" and a blank opposite the other file's bytes
    bool operator==(const ColorScheme&) const = default;
};

inline constexpr ColorScheme kColourScheme{0x08, 0x07, 0x1B, 0x1E, 0x0E, 0x1B, 0x30, 0x70, 0x30,
                                           0x01, 0x3E, 0x8E, 0x30, 0x8B, 0x70, 0x74, 0x17};
inline constexpr ColorScheme kMonochromeScheme{0x00, 0x07, 0x07, 0x0F, 0x0F, 0x07, 0x70, 0x70, 0x07,
                                               0x70, 0x78, 0x09, 0x70, 0x01, 0x70, 0x78, 0x01};

inline ColorScheme SelectColorScheme(bool monochrome) {
    return monochrome ? kMonochromeScheme : kColourScheme;
}
