/*
 * Turns text into key codes and joins lists of codes into one headless script.
 */
#include "support/key_script.h"

std::vector<KeyCode> TypedKeys(const std::string& text) {
    std::vector<KeyCode> keys;
    // Through uint8_t, a byte above 0x7F gives 128 to 255, not a negative code.
    for (char c : text) keys.push_back(static_cast<uint8_t>(c));
    return keys;
}

std::vector<HeadlessKey> ScriptThenQuit(std::initializer_list<std::vector<KeyCode>> parts) {
    std::vector<HeadlessKey> keys;
    for (const std::vector<KeyCode>& part : parts) {
        for (KeyCode code : part) keys.push_back(HeadlessKey{code, false});
    }
    keys.push_back(HeadlessKey{key::F10, false});
    return keys;
}
