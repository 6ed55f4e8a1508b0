// The help screen: the F1 command.
//
// ShowHelp draws the help box (HelpTemplate in AttrTitle, with its shadow when AttrShadow is not
// 0) over the screen, with ModalState Help and the numbers-only key bar, and waits for a key
// whose low 8 bits are 13 or 27 (Enter, Esc); every other key leaves it up. Then it puts back the
// screen saved in UnderBox, sets ModalState to Browsing and shows the normal key bar. The text
// cursor keeps its shape. A size change closes it: the browsing screen is drawn for the new
// size, with the normal key bar.
#pragma once

struct ProgramState;

void ShowHelp(ProgramState& state);
