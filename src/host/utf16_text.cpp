// UTF-16 and UTF-8 forms of one text.
#include "host/utf16_text.h"

namespace {

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Surrogates are not turned away: D800h takes the three-byte branch and comes out as ED A0 80,
// which is how a lone one survives the trip to UTF-8 and back.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    // Leaves 20 bits, ten for each surrogate: 1F600h becomes F600h, whose upper part 3Dh gives
    // D83Dh and whose lower part 200h gives DE00h.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

// The code point of the UTF-8 sequence at text[*at], stepping over it; U+FFFD for a byte that
// begins none (stepping over that byte alone). Overlong forms are refused; surrogates are not,
// since Utf8OfUtf16 writes the lone ones.
char32_t TakeUtf8(std::string_view text, size_t* at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(*at);
    int length = 0;
    char32_t c = 0;
    // The smallest code point that needs a sequence of this length; a smaller result is an
    // overlong form.
    char32_t least = 0;
    if (lead < 0x80) {
        ++*at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        ++*at;
        return 0xFFFD;
    }
    // Must come before the loop, which reads the continuation bytes without a bound of its own.
    if (*at + length > text.size()) {
        ++*at;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        if ((byte(*at + i) & 0xC0) != 0x80) {
            // Steps over the lead alone, so the byte that broke the sequence is tried again as a
            // lead: C3 41 gives U+FFFD and then 'A'.
            ++*at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(*at + i) & 0x3F);
    }
    // C0 80 decodes to 0, below the 80h a two-byte form must reach, and so ends as two U+FFFD, one
    // for each byte.
    if (c < least || c > 0x10FFFF) {
        ++*at;
        return 0xFFFD;
    }
    *at += length;
    return c;
}

}  // namespace

std::string Utf8OfUtf16(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83Dh DE00h gives 10000h + F400h + 200h = 1F600h.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf16OfUtf8(std::string_view text) {
    std::u16string out;
    // TakeUtf8 moves this on by at least one byte on every path, so the loop always ends.
    size_t at = 0;
    while (at < text.size()) AppendUtf16(out, TakeUtf8(text, &at));
    return out;
}
