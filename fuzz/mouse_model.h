// What a mouse report should decode to, worked out on its own from the report forms, for the
// key decoding fuzz target to check the decoder against.
//
// Both forms carry a button number: 0-2 left, middle and right, 3 none; 4, 8 and 16 add Shift,
// Alt and Ctrl (ignored); 32 marks motion; 64 the wheel (64 up, 65 down, others unused); any
// number from 128 on is none. Columns and rows count from 1 in a report and from 0 in the
// MouseReport; 0 is no place. A release is the left button's in the older form, which cannot
// say which was released; a release with no button is no report.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/host_event.h"

// An SGR report: the parameter bytes after CSI ("<B;X;Y", each number of one to five decimal
// digits) and the final byte (M a press or motion, m a release); nothing when they are none.
std::optional<MouseReport> ExpectedSgrReport(std::u32string_view parameters, char32_t final_byte);
// The older report: the three items after CSI M, button, column and row, each plus 32. A button
// number of 3 without motion or wheel marks a release.
std::optional<MouseReport> ExpectedX10Report(char32_t button, char32_t column, char32_t row);
