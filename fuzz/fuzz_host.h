// A host for fuzz targets that call one operation of the program directly: a fresh state with
// the screen, colour scheme and geometry of the given rows, every cell blank in AttrByte, and
// keys from a list.
//
// Each wait for a key first calls `before_key` (when set) with the state, so a target can check
// its invariants between keys, then hands out the next key. When the keys run out while the
// operation waits, FuzzKeysExhausted is thrown, so that no input can make it wait forever;
// ending the program throws FuzzProgramEnded; a suspend (Ctrl-Z, which the key reader takes)
// is counted and the operation goes on. Nothing else is hosted: no terminal, no clock.
// Only this file knows the host table (HostOps in host/host.h). CellOf and SameCellsOutside read
// screens quickly enough to run after every key.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "program_state.h"

struct FuzzKeysExhausted {};
struct FuzzProgramEnded {
    int code;
};

struct FuzzHost {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::vector<KeyCode> keys;
    size_t keys_used = 0;
    int suspends = 0;
    std::function<void(const ProgramState& state)> before_key;
};

std::unique_ptr<FuzzHost> MakeFuzzHost(int rows, bool monochrome);

// The cell at a place inside the screen (read directly: the targets read cells after every key).
inline const Cell& CellOf(const TextScreen& screen, int col, int row) {
    return screen.cells[static_cast<size_t>(row * kScreenCols + col)];
}

// Columns first..last of one row.
struct CellSpan {
    int row;
    int first;
    int last;
};

// Whether the two screens have the same rows and the same cells outside the spans.
bool SameCellsOutside(const TextScreen& a, const TextScreen& b,
                      std::initializer_list<CellSpan> spans);
