// The hex converter's record in the program state: the number it showed last and the field that
// was being edited, both kept for the next F3 of the run.
//
// Types only; hex_converter.h holds the command that reads and changes them.
#pragma once

#include <string>

enum class ConverterField { Hex, Decimal };

struct HexConverterState {
    std::string ConverterHexText = "0";  // the Hex field's digits when the box last closed
    ConverterField ConverterActiveField = ConverterField::Hex;
};
