// File names as the program shows them.
#include "system/name_text.h"

#include <cstdint>

#include "host/cp437.h"
#include "system/number_text.h"

namespace {

// The lead bytes of valid multi-byte UTF-8 sequences, with their length and the range their
// second byte must lie in (which rules out overlong forms, surrogates and code points above
// U+10FFFF); every further byte lies in 80h-BFh.
struct LeadRule {
    uint8_t first_lead;
    uint8_t last_lead;
    int length;
    uint8_t second_min;
    uint8_t second_max;
};
constexpr LeadRule kLeadRules[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// Characters that print nothing visible but reorder, join or hide the text around them; a
// message writes their bytes as \xHH so that a name cannot disguise itself.
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange kHiddenCharacters[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero-width characters, left-to-right and right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators, bidirectional embeddings, overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, bidirectional isolates
    {0xFEFF, 0xFEFF},    // zero-width no-break space
    {0xFFF9, 0xFFFB},    // interlinear annotation controls
    {0xE0000, 0xE007F},  // tag characters
};

// One step through a name: the sequence starting at a byte, and its code point when valid.
struct Sequence {
    size_t length;  // bytes taken: the whole sequence, or 1 when it is not valid
    bool valid;     // a well-formed UTF-8 sequence (ASCII included)
    char32_t code;  // its code point when valid
};

Sequence SequenceAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return Sequence{1, true, lead};
    for (const LeadRule& rule : kLeadRules) {
        if (lead < rule.first_lead || lead > rule.last_lead) continue;
        const size_t length = static_cast<size_t>(rule.length);
        if (text.size() - at < length) break;
        if (byte(1) < rule.second_min || byte(1) > rule.second_max) break;
        char32_t code = lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) {
            if (i > 1 && (byte(i) & 0xC0) != 0x80) return Sequence{1, false, 0};
            code = (code << 6) | (byte(i) & 0x3F);
        }
        return Sequence{length, true, code};
    }
    return Sequence{1, false, 0};
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

bool IsHidden(char32_t code) {
    for (const CodeRange& range : kHiddenCharacters) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}

}  // namespace

std::string NameToScreenBytes(std::string_view name) {
    std::string shown;
    for (size_t at = 0; at < name.size();) {
        const Sequence s = SequenceAt(name, at);
        if (!s.valid || s.length == 1 || IsControl(s.code)) {
            // ASCII, a byte that is not UTF-8, or a C1 control: its own bytes, drawn as glyphs.
            shown.append(name.substr(at, s.length));
        } else {
            const int byte = Cp437ByteOf(s.code);
            shown.push_back(byte >= 0 ? static_cast<char>(byte) : '?');
        }
        at += s.length;
    }
    return shown;
}

std::string PrintableName(std::string_view name) {
    std::string text;
    for (size_t at = 0; at < name.size();) {
        const Sequence s = SequenceAt(name, at);
        if (s.valid && !IsControl(s.code) && !IsHidden(s.code)) {
            text.append(name.substr(at, s.length));
        } else {
            for (size_t i = 0; i < s.length; ++i) {
                text += "\\x" + HexByte(static_cast<uint8_t>(name[at + i]));
            }
        }
        at += s.length;
    }
    return text;
}
