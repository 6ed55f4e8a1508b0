// File names as the program shows them: on the screen and in lines on standard error.
//
// A name is a string of bytes, most often UTF-8, but any byte but NUL may stand in it. Both
// functions read it one UTF-8 sequence at a time (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF); a byte that does not begin a valid sequence counts alone.
//
// NameToScreenBytes gives the CP437 bytes to draw for the name, one byte for each screen cell:
// ASCII stays as it is; a valid character beyond ASCII becomes the byte whose CP437 glyph it is,
// or "?" when no glyph is; a C1 control character (U+0080-U+009F) and every byte that is not
// valid UTF-8 keep their own bytes, each drawn as its glyph. So all width arithmetic (title
// shortening, cutting, centring) works on the result and counts characters, and a cut can
// never split a UTF-8 sequence. The screen only ever holds glyphs, so nothing of a name reaches
// the terminal raw.
//
// PrintableName gives the text to write in a message on standard error: valid UTF-8
// characters as they are, except control characters (00h-1Fh, 7Fh, U+0080-U+009F) and the
// invisible characters that reorder or hide text (bidirectional controls, zero-width
// characters), whose bytes are written as \xHH, as is every byte that is not valid UTF-8.
#pragma once

#include <string>
#include <string_view>

std::string NameToScreenBytes(std::string_view name);
std::string PrintableName(std::string_view name);
