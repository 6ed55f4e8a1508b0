// Mouse reports as the fuzz target expects them decoded.
#include "mouse_model.h"

#include <climits>
#include <vector>

namespace {

constexpr uint32_t kModifierBits = 4 | 8 | 16;

// The report of a button number at a place counted from 1, told apart case by case.
std::optional<MouseReport> ExpectedReport(uint64_t number, bool release, uint64_t x, uint64_t y) {
    // Zero is refused before the subtractions below, where the unsigned value would wrap; the
    // INT_MAX limit keeps the casts in range.
    if (number >= 128 || x == 0 || y == 0 || x > INT_MAX || y > INT_MAX) return std::nullopt;
    MouseReport report;
    report.col = static_cast<int>(x - 1);
    report.row = static_cast<int>(y - 1);
    // With the modifiers cleared, 52 (32 + 16 + 4) is matched as 32, a left-button motion; 3, 66
    // and 67 reach the default.
    switch (number & ~uint64_t{kModifierBits}) {
        case 0:
        case 1:
        case 2:
        case 32:
        case 33:
        case 34: {
            constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle,
                                                MouseButton::Right};
            report.button = kButtons[number & 3];
            const bool moved = (number & 32) != 0;
            // Release is tested first, so 32 with release set gives Release, not Motion.
            report.action = release ? MouseAction::Release
                            : moved ? MouseAction::Motion
                                    : MouseAction::Press;
            return report;
        }
        case 35:  // the pointer moved with no button held
            if (release) return std::nullopt;
            report.button = MouseButton::None;
            report.action = MouseAction::Motion;
            return report;
        case 64:
        case 65:
            // Release is not looked at here: a wheel number gives a press even when it is set.
            report.button = (number & 1) == 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
            report.action = MouseAction::Press;
            return report;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<MouseReport> ExpectedSgrReport(std::u32string_view parameters, char32_t final_byte) {
    if ((final_byte != 'M' && final_byte != 'm') || parameters.empty() || parameters[0] != '<') {
        return std::nullopt;
    }
    // The three numbers between the "<" and the end, split at each ";".
    std::vector<uint64_t> numbers(1, 0);
    // Digits in the current number, reset at each ";". Zero there means an empty number, and the
    // limit of five keeps values to 99999.
    size_t digits = 0;
    for (char32_t c : parameters.substr(1)) {
        if (c == ';') {
            if (digits == 0) return std::nullopt;
            numbers.push_back(0);
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 5) {
            numbers.back() = numbers.back() * 10 + (c - '0');
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // The loop tests a number only at its ";", so the last one is tested here: "<0;5;" fails.
    if (digits == 0 || numbers.size() != 3) return std::nullopt;
    return ExpectedReport(numbers[0], final_byte == 'm', numbers[1], numbers[2]);
}

std::optional<MouseReport> ExpectedX10Report(char32_t button, char32_t column, char32_t row) {
    if (button < 32 || column < 32 || row < 32) return std::nullopt;
    const uint64_t number = button - 32;
    // The modifier bits are left out of the mask, so 7 (3 + 4) is still a release, while 35 is a
    // motion.
    const bool release = (number & (3 | 32 | 64)) == 3;
    // Clearing the low two bits turns 3 into 0, which ExpectedReport takes as Left: items 35, 33,
    // 33 give a left release at column 0, row 0.
    return ExpectedReport(release ? number & ~uint64_t{3} : number, release, column - 32, row - 32);
}
