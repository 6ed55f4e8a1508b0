// The UTF-16 text of Windows (names, the command line, console output) and the UTF-8 text of
// every name in the program, one turned into the other.
//
// A lone surrogate, which a Windows name may hold, is kept as its own three-byte form (WTF-8),
// so that a name taken from Windows and handed back still opens the file it named.
#pragma once

#include <string>
#include <string_view>

// UTF-16 as UTF-8 (lone surrogates in their three-byte form).
std::string Utf8OfUtf16(std::u16string_view text);
// UTF-8 as UTF-16: the inverse of Utf8OfUtf16; a byte that begins no valid sequence (a
// sequence cut short, an overlong form, a stray continuation byte) is U+FFFD.
std::u16string Utf16OfUtf8(std::string_view text);
