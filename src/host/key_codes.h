// KeyCode values: 1-255 an ordinary character, 256 + the PC scan code an extended key, 0 when
// nothing happened. key::Unknown is what the hosts give for a key sequence they do not know
// (bound to nothing), and key::Resize what the key reader gives when the terminal changed its
// size (the main loop and the box loops lay the screen out again). key::ByteClicked,
// key::ThumbDragged and key::WheelScrolled are what the key reader gives for a click on a byte,
// a drag of the scroll-bar thumb and a turn of the wheel over a pane while browsing; the main
// loop binds them to the commands that place the cursor and move the views. No key of the
// keyboard gives any of these five, and their low 8 bits are neither Enter nor Esc.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

namespace key {
constexpr KeyCode None = 0;
constexpr KeyCode CtrlZ = 26;  // suspends the program wherever it waits for a key
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode Enter = 13;
constexpr KeyCode Esc = 27;
constexpr KeyCode Space = 32;
constexpr KeyCode Plus = 43;
constexpr KeyCode Minus = 45;
constexpr KeyCode ShiftTab = 271;
constexpr KeyCode F1 = 315;
constexpr KeyCode F2 = 316;
constexpr KeyCode F3 = 317;
constexpr KeyCode F4 = 318;
constexpr KeyCode F5 = 319;
constexpr KeyCode F6 = 320;
constexpr KeyCode F7 = 321;
constexpr KeyCode F8 = 322;
constexpr KeyCode F9 = 323;
constexpr KeyCode F10 = 324;
constexpr KeyCode Home = 327;
constexpr KeyCode Up = 328;
constexpr KeyCode PgUp = 329;
constexpr KeyCode Left = 331;
constexpr KeyCode Right = 333;
constexpr KeyCode End = 335;
constexpr KeyCode Down = 336;
constexpr KeyCode PgDn = 337;
constexpr KeyCode Ins = 338;
constexpr KeyCode Del = 339;
constexpr KeyCode ShiftF4 = 343;
constexpr KeyCode ShiftF6 = 345;
constexpr KeyCode ShiftF7 = 346;
constexpr KeyCode ShiftF10 = 349;
constexpr KeyCode CtrlLeft = 371;
constexpr KeyCode CtrlRight = 372;
constexpr KeyCode CtrlEnd = 373;
constexpr KeyCode CtrlPgDn = 374;
constexpr KeyCode CtrlHome = 375;
constexpr KeyCode CtrlPgUp = 388;
constexpr KeyCode CtrlUp = 397;
constexpr KeyCode CtrlDown = 401;
constexpr KeyCode WheelScrolled = 0x1FB;
constexpr KeyCode ByteClicked = 0x1FC;
constexpr KeyCode ThumbDragged = 0x1FD;
constexpr KeyCode Resize = 0x1FE;
constexpr KeyCode Unknown = 0x1FF;
}  // namespace key
