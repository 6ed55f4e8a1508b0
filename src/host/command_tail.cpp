// Command tails split into words.
#include "host/command_tail.h"

#include "host/utf16_text.h"

namespace {

constexpr char16_t kQuote = u'"';

// Control characters such as tab and line feed separate words too; NUL does not count as a blank.
bool IsBlank(char16_t c) { return c >= 1 && c <= 32; }

// The tail up to its first NUL.
std::u16string_view UpToNul(std::u16string_view tail) {
    const size_t nul = tail.find(u'\0');
    return nul == std::u16string_view::npos ? tail : tail.substr(0, nul);
}

// Where the word found at `position` begins and ends; false when no word begins there. The
// quoted state runs on from the word before.
struct WordSpan {
    // Offsets into the tail, stop being one past the last character. Quotes inside the span are
    // still there and are dropped later by WithoutQuotes.
    size_t start = 0;
    size_t stop = 0;
};
// Moves *position past the word, so repeated calls walk the tail; on false *word is left as it
// was.
bool NextWord(std::u16string_view tail, size_t* position, bool* quoted, WordSpan* word) {
    size_t at = *position;
    while (at < tail.size() && IsBlank(tail[at])) ++at;
    // Remembers a leading quote for the case of a lone quote ending the tail: nothing follows it,
    // yet it counts as an empty word.
    bool opened = false;
    if (at < tail.size() && tail[at] == kQuote) {
        *quoted = !*quoted;
        ++at;
        opened = true;
    }
    const size_t start = at;
    // For `a"b c"d` the blank is met while quoted, so the span covers all seven characters and
    // becomes "ab cd" once the quotes are dropped.
    while (at < tail.size() && (*quoted || !IsBlank(tail[at]))) {
        if (tail[at] == kQuote) *quoted = !*quoted;
        ++at;
    }
    *position = at;
    if (at == start && !opened) return false;
    *word = WordSpan{start, at};
    return true;
}

std::u16string WithoutQuotes(std::u16string_view text) {
    std::u16string word;
    for (char16_t c : text) {
        if (c != kQuote) word.push_back(c);
    }
    return word;
}

}  // namespace

// For `"my prog" x` the closing quote is at 8, so the tail starts at 9, with the blank. Without a
// closing quote the tail is empty. The result is a view into command_line and must not outlive its
// text.
std::u16string_view CommandTailOf(std::u16string_view command_line) {
    size_t at = 0;
    if (!command_line.empty() && command_line[0] == kQuote) {
        const size_t close = command_line.find(kQuote, 1);
        at = close == std::u16string_view::npos ? command_line.size() : close + 1;
    } else {
        while (at < command_line.size() && command_line[at] != u' ' && command_line[at] != u'\t') {
            ++at;
        }
    }
    return command_line.substr(at);
}

// Walks from the start of the tail on each call, as word n can be found only after those before
// it. For n below 1 the loop does not run and the result is empty.
std::u16string TailWord(std::u16string_view tail, int n) {
    tail = UpToNul(tail);
    size_t position = 0;
    bool quoted = false;
    WordSpan word;
    for (int k = 1; k <= n; ++k) {
        if (!NextWord(tail, &position, &quoted, &word)) return u"";
    }
    return n >= 1 ? WithoutQuotes(tail.substr(word.start, word.stop - word.start)) : u"";
}

std::vector<std::string> CommandLineWords(std::u16string_view command_line) {
    const std::u16string_view whole_tail = CommandTailOf(command_line);
    // The name's length is the difference of the two sizes, so it must be taken from the tail
    // before that is cut at a NUL.
    const std::u16string_view name =
        command_line.substr(0, command_line.size() - whole_tail.size());
    const std::u16string_view tail = UpToNul(whole_tail);
    std::vector<std::string> words;
    // Pushed even when empty, so the list has at least one entry and the operands start at index
    // 1.
    words.push_back(Utf8OfUtf16(WithoutQuotes(name)));
    size_t position = 0;
    bool quoted = false;
    WordSpan word;
    while (NextWord(tail, &position, &quoted, &word)) {
        words.push_back(
            Utf8OfUtf16(WithoutQuotes(tail.substr(word.start, word.stop - word.start))));
    }
    return words;
}
