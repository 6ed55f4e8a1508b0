// Fuzz target: the path names of system/paths.h (ExpandPath, SplitPath, ParamWord), and how
// names are shown: NameToScreenBytes (system/name_text.h), ShortenPath and PaneTitle
// (view/pane_render.h).
//
// Input: a choice byte, then the current directory up to a NUL byte, then the name. The choice's
// low two bits say what the current directory call does: 0 or 1 gives the text, 2 fails (with
// errno EACCES), 3 gives "/". Bits 2-7 pick the word for ParamWord; the words are the pieces
// of the name between NUL bytes.
// Checks:
//   - ExpandPath succeeds exactly when the name is absolute or the current directory is found
//     and absolute; on failure IoResult is set and the result is left alone, on success
//     IoResult is 0;
//   - a result begins with "/", holds no empty, "." or ".." component, names the folder ("/" at
//     its end) exactly when the name ends in "/", ".", ".." or is empty (a relative name ending
//     in a plain component ends in that component), keeps the plain components in their order,
//     is no longer than the joined input, and is what rewriting the joined input's text gives
//     ("//" and "/./" to "/", "/NAME/../" to "/", "/../" at the start to "/");
//   - expanding a result again gives it unchanged, without asking for the current directory;
//   - an absolute name expands the same whatever the current directory;
//   - SplitPath's parts put together are the name; the directory is empty or ends in "/", the
//     name and extension hold no "/", the extension is empty or one "." and what follows it, and
//     a name part is empty only when the whole last component is the extension's missing dot;
//   - ParamWord gives the word or "";
//   - for every word, and for the result of a name without NUL (no name holds one):
//     NameToScreenBytes keeps each byte that is not valid UTF-8, each ASCII character and each
//     C1 control (U+0080-U+009F) as its own bytes, and gives any other character one byte,
//     whose glyph is the character, or "?" when no byte's glyph is; no byte it gives has a
//     glyph that is a control character (C0, DEL, C1), so nothing of a name reaches the
//     terminal as one; ShortenPath of the screen bytes is at most 34 bytes and is the title the
//     manual page describes (fuzz/title_model.h), and PaneTitle is that title.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/cp437.h"
#include "host/posix_file_ops.h"
#include "system/file_access.h"
#include "system/name_text.h"
#include "system/paths.h"
#include "title_model.h"
#include "view/pane_render.h"

namespace {

enum class CurrentDirectory { Text, Fails, Root };

FileLayer LayerWith(CurrentDirectory kind, const std::string& text, int* asked) {
    FileLayer layer;
    layer.ops.current_directory = [kind, text, asked](std::string* directory,
                                                      FileFailure* failure) {
        ++*asked;
        if (kind == CurrentDirectory::Fails) {
            *failure = FailureFromErrno(EACCES);
            return false;
        }
        *directory = kind == CurrentDirectory::Root ? "/" : text;
        return true;
    };
    return layer;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t stop = text.find(separator, start);
        parts.push_back(
            text.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
        if (stop == std::string::npos) return parts;
        start = stop + 1;
    }
}

bool IsPlain(const std::string& component) {
    return !component.empty() && component != "." && component != "..";
}

// Whether `part` is a subsequence of `whole`.
bool InOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    size_t next = 0;
    for (const std::string& item : whole) {
        if (next < part.size() && part[next] == item) ++next;
    }
    return next == part.size();
}

// Replaces every `from` in `text` by `to`; whether there was one.
bool ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    bool replaced = false;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        replaced = true;
    }
    return replaced;
}

// The clean form of an absolute name, found another way than ExpandPath's: by rewriting the
// text until nothing changes ("//" and "/./" to "/", "/../" at the start to "/", "/NAME/../" to
// "/"), with a "/" added at the end while rewriting and taken off again unless the name names a
// folder.
std::string RewrittenClean(const std::string& absolute, bool names_folder) {
    std::string text = absolute + "/";
    for (bool changed = true; changed;) {
        changed = ReplaceAll(text, "//", "/");
        changed = ReplaceAll(text, "/./", "/") || changed;
        while (text.compare(0, 4, "/../") == 0) {
            text.erase(0, 3);
            changed = true;
        }
        const size_t up = text.find("/../");
        if (up != std::string::npos && up > 0) {
            const size_t start = text.rfind('/', up - 1);
            text.replace(start, up + 4 - start, "/");
            changed = true;
        }
    }
    if (!names_folder && text.size() > 1) text.pop_back();
    return text;
}

void CheckExpanded(const std::string& joined, const std::string& name, const std::string& result) {
    FUZZ_CHECK(!result.empty() && result[0] == '/');
    const std::vector<std::string> components = Split(result.substr(1), '/');
    std::vector<std::string> kept;
    for (size_t i = 0; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        if (last && components[i].empty()) continue;  // the folder's trailing "/"
        FUZZ_CHECK(IsPlain(components[i]));
        kept.push_back(components[i]);
    }
    std::vector<std::string> plain_input;
    for (const std::string& component : Split(joined, '/')) {
        if (IsPlain(component)) plain_input.push_back(component);
    }
    FUZZ_CHECK(InOrderWithin(kept, plain_input));
    FUZZ_CHECK(result.size() <= joined.size() + 1);

    const std::string last_component = Split(name, '/').back();
    const bool names_folder = !IsPlain(last_component);
    FUZZ_CHECK((result.back() == '/') == names_folder);
    FUZZ_CHECK(result == RewrittenClean(joined, names_folder));
    if (!names_folder) {
        FUZZ_CHECK(result.size() > last_component.size() &&
                   result.compare(result.size() - last_component.size() - 1, std::string::npos,
                                  "/" + last_component) == 0);
    }
}

void CheckSplit(const std::string& path) {
    const SplitName parts = SplitPath(path);
    FUZZ_CHECK(parts.directory + parts.name + parts.extension == path);
    FUZZ_CHECK(parts.directory.empty() || parts.directory.back() == '/');
    FUZZ_CHECK(parts.name.find('/') == std::string::npos);
    FUZZ_CHECK(parts.extension.find('/') == std::string::npos);
    if (!parts.extension.empty()) {
        FUZZ_CHECK(parts.extension[0] == '.' && parts.extension.find('.', 1) == std::string::npos);
        FUZZ_CHECK(!parts.name.empty());
    } else {
        const size_t dot = parts.name.rfind('.');
        FUZZ_CHECK(dot == std::string::npos || dot == 0);
    }
}

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The screen bytes of a name, read in step with the name's UTF-8 sequences.
void CheckScreenBytes(const std::string& name, const std::string& screen) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(name.data()),
                                         name.size());
    size_t out = 0;
    for (size_t at = 0; at < bytes.size();) {
        char32_t c = 0;
        const size_t length = DecodeUtf8(bytes.subspan(at), &c);
        const size_t taken = length == 0 ? 1 : length;
        if (length == 0 || c < 0xA0) {  // not UTF-8, ASCII or a C1 control: its own bytes
            FUZZ_CHECK(screen.compare(out, taken, name, at, taken) == 0);
            out += taken;
        } else {
            FUZZ_CHECK(out < screen.size());
            const auto shown = static_cast<uint8_t>(screen[out++]);
            FUZZ_CHECK(HasCp437Glyph(c) ? Cp437Glyph(shown) == c : shown == '?');
        }
        at += taken;
    }
    FUZZ_CHECK(out == screen.size());
    for (char byte : screen)
        FUZZ_CHECK(!IsControlCharacter(Cp437Glyph(static_cast<uint8_t>(byte))));
}

// How a name is shown on the screen and in its pane's title.
void CheckShownName(const std::string& name) {
    const std::string screen = NameToScreenBytes(name);
    CheckScreenBytes(name, screen);
    const std::string title = ShortenPath(screen);
    FUZZ_CHECK(title.size() <= 34);
    FUZZ_CHECK(title == ExpectedTitle(screen));
    FUZZ_CHECK(PaneTitle(name) == title);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes in{data, size, 0};
    const uint8_t choice = TakeByte(in);
    const CurrentDirectory kind = (choice & 3) == 2   ? CurrentDirectory::Fails
                                  : (choice & 3) == 3 ? CurrentDirectory::Root
                                                      : CurrentDirectory::Text;
    const std::string current_text = TakeUntil(in, 0);
    const std::string name(reinterpret_cast<const char*>(data) + in.next, size - in.next);

    int asked = 0;
    FileLayer layer = LayerWith(kind, current_text, &asked);
    const std::string current = kind == CurrentDirectory::Root ? "/" : current_text;
    const bool absolute = !name.empty() && name[0] == '/';
    const bool anchored = kind != CurrentDirectory::Fails && !current.empty() && current[0] == '/';

    const std::string untouched = "\x01untouched";
    std::string result = untouched;
    layer.IoResult = 7;
    const bool ok = ExpandPath(layer, name, &result);
    FUZZ_CHECK(ok == (absolute || anchored));
    if (!ok) {
        FUZZ_CHECK(layer.IoResult != 0 && result == untouched);
    } else {
        FUZZ_CHECK(layer.IoResult == 0);
        CheckExpanded(absolute ? name : current + "/" + name, name, result);

        FileLayer lost = LayerWith(CurrentDirectory::Fails, "", &asked);
        const int asked_before = asked;
        std::string again;
        FUZZ_CHECK(ExpandPath(lost, result, &again) && again == result);
        FUZZ_CHECK(asked == asked_before);
        if (absolute) {
            std::string elsewhere;
            FileLayer root = LayerWith(CurrentDirectory::Root, "", &asked);
            FUZZ_CHECK(ExpandPath(root, name, &elsewhere) && elsewhere == result);
        }
        CheckSplit(result);
        if (name.find('\0') == std::string::npos) CheckShownName(result);
    }
    CheckSplit(name);
    CheckSplit(current_text);

    const std::vector<std::string> words = Split(name, '\0');
    const int n = (choice >> 2) - 1;  // -1 and indexes past the last word too
    const std::string word = ParamWord(words, n);
    FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) < words.size()
                   ? word == words[static_cast<size_t>(n)]
                   : word.empty());
    for (const std::string& each : words) CheckShownName(each);
    return 0;
}
