// Key scripts for headless runs: typed text as key codes, and a script built from parts.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "frame/headless_driver.h"
#include "host/key_codes.h"

// One key code per character of the text.
std::vector<KeyCode> TypedKeys(const std::string& text);

// The parts' keys one after the other, then F10.
std::vector<HeadlessKey> ScriptThenQuit(std::initializer_list<std::vector<KeyCode>> parts);
