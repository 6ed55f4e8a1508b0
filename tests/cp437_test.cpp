// The CP437 glyph table: one blank-free, control-free glyph of width 1 per byte, and its reverse.
#include "host/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwchar>
#include <map>

namespace {

// Walks byte values through Cp437Glyph and sends the resulting glyphs back through Cp437ByteOf.
// SetUp runs before each test and selects a UTF-8 LC_CTYPE, which wcwidth depends on; a failed
// ASSERT there keeps the test body from running. The table is checked by its own properties, by
// hand-written pairs and by iconv, and the reverse lookup is then checked against the table.
class Cp437Test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "C.UTF-8 locale missing";
    }
};

TEST_F(Cp437Test, EveryByteHasAPrintableGlyphOfWidthOne) {
    for (int b = 0; b < 256; ++b) {
        const char32_t glyph = Cp437Glyph(static_cast<uint8_t>(b));
        SCOPED_TRACE(testing::Message()
                     << "byte " << std::hex << b << " glyph U+" << uint32_t(glyph));
        EXPECT_FALSE(glyph < 0x20 || glyph == 0x7F || (glyph >= 0x80 && glyph <= 0x9F));
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1);
    }
}

TEST_F(Cp437Test, OnlyNulAndSpaceShareAGlyph) {
    std::map<char32_t, int> first_byte;
    for (int b = 0; b < 256; ++b) {
        const char32_t glyph = Cp437Glyph(static_cast<uint8_t>(b));
        // emplace keeps the entry already there, so on a repeat it->second is the earlier byte: at
        // b = 0x20 the space glyph is found under byte 0x00.
        auto [it, inserted] = first_byte.emplace(glyph, b);
        if (!inserted) {
            EXPECT_EQ(it->second, 0x00) << "bytes " << it->second << " and " << b;
            EXPECT_EQ(b, 0x20);
        }
    }
    EXPECT_EQ(Cp437Glyph(0x00), U' ');
    EXPECT_EQ(first_byte.size(), 255u);
}

TEST_F(Cp437Test, KnownGlyphs) {
    const std::pair<uint8_t, char32_t> cases[] = {
        {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
        {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
        {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'}, {0xC4, U'\u2500'},
        {0xC9, U'\u2554'}, {0xBB, U'\u2557'}, {0xC8, U'\u255A'}, {0xBC, U'\u255D'},
        {0xCD, U'\u2550'}, {0xBA, U'\u2551'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
        {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& [byte, glyph] : cases) {
        EXPECT_EQ(Cp437Glyph(byte), glyph) << "byte " << std::hex << int(byte);
    }
}

// The C library's own code page 437 converter as an independent reference for 80h-FFh.
TEST_F(Cp437Test, HighHalfMatchesTheSystemCodePage) {
    // Naming the byte order keeps iconv from writing a byte order mark, so one character fills the
    // four-byte buffer exactly.
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter";
    for (int b = 0x80; b < 0x100; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        // iconv advances both pointers and lowers both counts, so they are set up afresh for each
        // byte.
        char* in_p = &in;
        char* out_p = reinterpret_cast<char*>(out);
        size_t in_left = 1;
        size_t out_left = 4;
        ASSERT_NE(iconv(cd, &in_p, &in_left, &out_p, &out_left), static_cast<size_t>(-1));
        const char32_t expected = out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24);
        EXPECT_EQ(Cp437Glyph(static_cast<uint8_t>(b)), expected) << "byte " << std::hex << b;
    }
    iconv_close(cd);
}

TEST_F(Cp437Test, ByteOfIsTheInverse) {
    // Byte 0 is left out because it shares the space glyph, whose reverse is 0x20.
    for (int b = 1; b < 256; ++b) {
        EXPECT_EQ(Cp437ByteOf(Cp437Glyph(static_cast<uint8_t>(b))), b);
    }
    EXPECT_EQ(Cp437ByteOf(U' '), 0x20);
    // Code points are looked up here, not bytes: byte 0x0D has the glyph U+266A, yet code point
    // 0x0D has no byte.
    const char32_t no_byte[] = {0x00, 0x0D, 0x1B, 0x7F, 0x85, 0x9B, U'\u20AC', U'\u4E2D'};
    for (char32_t c : no_byte) EXPECT_EQ(Cp437ByteOf(c), -1) << std::hex << uint32_t(c);
}

}  // namespace
