// The Windows console's key records as the program's key codes.
//
// A KEY_EVENT_RECORD of a key going down gives one key code (the record's wRepeatCount tells
// how often it counts; the event decoding repeats it). The keys that give no character on the
// PC, or another code than their character (Esc, Shift-Tab, the function keys, the cursor
// block), are looked up by virtual key in a table: 256 + the BIOS scan code of the key with the
// modifiers held (Alt before Ctrl before Shift). The grey cursor keys and the keypad's give
// the same codes, with ENHANCED_KEY or without it, as consoles differ in setting it. Esc is 27
// whether its character comes as 1Bh or as 0 (wine's terminal console sends 0).
//
// Otherwise the record's character counts: a control character (Enter, Backspace, Tab, the Ctrl
// letters) as itself, any other through the CP437 glyph table; a character with no CP437 glyph,
// or whose glyph is one of the PC's pictures of a control byte (which must not act as Enter or
// Esc), gives nothing. Alt with a character gives key::Unknown (bound to nothing), as Alt with a
// key does on a terminal; Ctrl and Alt together with a character are AltGr: the character
// counts. Key-up records, and records with neither a table entry nor a character (a modifier
// alone, a key the console could not tell), give nothing.
//
// ShiftStateOf reads the Shift key from any record's control key state.
#pragma once

#include <windows.h>

#include "host/host_event.h"
#include "host/key_codes.h"

// The key code of the record; key::None when it gives none.
KeyCode KeyCodeOfKeyRecord(const KEY_EVENT_RECORD& record);
ShiftState ShiftStateOf(DWORD control_key_state);
