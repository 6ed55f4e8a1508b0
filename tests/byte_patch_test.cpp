// Writing a byte of a shown file, through both commands that do it (F4 and Shift-F4): every
// refusal and failure writes nothing and shows "Disk I/O error"; a change is one positioned
// write of one byte; a file shown in both panes shows the new byte in both.
#include "commands/byte_patch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "program_state.h"
#include "support/descriptors.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/screen_text.h"
#include "view/file_window.h"

namespace {

constexpr int64_t kOffset = 18;  // line 2, column 2; the first file holds 30h there
constexpr int kRow = 2;
constexpr int kCol = 2;

// The two commands, with the keys each reads and the byte each writes at offset 18 of the first
// file (the second file holds 72h there).
struct Command {
    const char* what;
    KeyCode key;
    std::vector<KeyCode> keys;  // read by the command, before a message's closing Enter
    uint8_t value;
};
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"F4", key::F4, {'7', '1', key::Enter}, 0x71},
        {"Shift-F4", key::ShiftF4, {}, 0x72},
    };
    return commands;
}

// Watches the file layer: descriptors opened for writing, every write call.
struct Spy {
    std::vector<FileAccess> open_accesses;  // of the opens for writing
    std::vector<std::pair<int64_t, int64_t>> pwrites;
    int plain_writes = 0;
};

void Watch(FileOps& ops, const std::shared_ptr<Spy>& spy) {
    auto real_open = ops.open;
    ops.open = [spy, real_open](const char* path, FileAccess access, FileHandle* handle,
                                FileFailure* failure) {
        if (access != FileAccess::Read) spy->open_accesses.push_back(access);
        return real_open(path, access, handle, failure);
    };
    auto real_write_at = ops.write_at;
    ops.write_at = [spy, real_write_at](FileHandle handle, const void* buffer, int64_t count,
                                        int64_t offset, FileFailure* failure) {
        spy->pwrites.emplace_back(count, offset);
        return real_write_at(handle, buffer, count, offset, failure);
    };
    auto real_write = ops.write;
    ops.write = [spy, real_write](FileHandle handle, const void* buffer, int64_t count,
                                  FileFailure* failure) {
        ++spy->plain_writes;
        return real_write(handle, buffer, count, failure);
    };
}

struct Fixture {
    ScratchFolder dir;
    std::vector<uint8_t> first = CountingBytes(64, 0x1E);
    std::vector<uint8_t> second = CountingBytes(64, 0x60);
    std::string a = dir.Write("a", first);
    std::string b = dir.Write("b", second);
};

// A session over the fixture with the cursor on offset 18; the watch goes on after `adjust`.
std::unique_ptr<HeadlessSession> StartAtOffset18(const Fixture& f, std::vector<KeyCode> keys,
                                                 std::function<void(FileOps&)> adjust,
                                                 const std::shared_ptr<Spy>& spy) {
    HeadlessConfig config;
    config.args = {"zrv", f.a, f.b};
    for (KeyCode code : keys) config.keys.push_back(HeadlessKey{code, false});
    config.adjust_file_ops = [adjust, spy](FileOps& ops) {
        if (adjust) adjust(ops);
        Watch(ops, spy);
    };
    auto session = StartHeadlessSession(std::move(config));
    if (session->ended) throw std::runtime_error("start-up ended");
    for (KeyCode k : {key::Down, key::Right, key::Right}) session->Press(k);
    return session;
}

// Makes the descriptors opened for writing fail one call, as a fault of the file system.
std::function<void(FileOps&)> RefuseWritableOpen(int error) {
    return [error](FileOps& ops) {
        auto real_open = ops.open;
        ops.open = [error, real_open](const char* path, FileAccess access, FileHandle* handle,
                                      FileFailure* failure) {
            if (access != FileAccess::Read) {
                *failure = FailureFromErrno(error);
                return false;
            }
            return real_open(path, access, handle, failure);
        };
    };
}

std::function<void(FileOps&)> FailPwrite(int64_t answer) {
    return [answer](FileOps& ops) {
        ops.write_at = [answer](FileHandle, const void*, int64_t, int64_t,
                                FileFailure* failure) -> int64_t {
            if (answer < 0) *failure = FailureFromErrno(EIO);
            return answer;
        };
    };
}

// Keeps the set of descriptors open for writing up to date; wrap close after this to tell them
// apart there (the set still holds the descriptor being closed).
std::shared_ptr<std::set<int64_t>> TrackWritableDescriptors(FileOps& ops) {
    auto writable = std::make_shared<std::set<int64_t>>();
    auto real_open = ops.open;
    ops.open = [writable, real_open](const char* path, FileAccess access, FileHandle* handle,
                                     FileFailure* failure) {
        const bool opened = real_open(path, access, handle, failure);
        if (opened && access != FileAccess::Read) writable->insert(handle->value);
        return opened;
    };
    return writable;
}

// fstat of a descriptor opened for writing reports another inode than the file has.
std::function<void(FileOps&)> OtherInodeForWritableOpens() {
    return [](FileOps& ops) {
        auto writable = TrackWritableDescriptors(ops);
        auto real_close = ops.close;
        ops.close = [writable, real_close](FileHandle handle, FileFailure* failure) {
            writable->erase(handle.value);
            return real_close(handle, failure);
        };
        auto real_info = ops.info;
        ops.info = [writable, real_info](FileHandle handle, FileInfo* info, FileFailure* failure) {
            const bool result = real_info(handle, info, failure);
            if (writable->count(handle.value) != 0) info->identity.index += 1;
            return result;
        };
    };
}

TEST(BytePatch, EveryRefusalWritesNothingAndShowsDiskIoError) {
    constexpr const char* kOther = "another file in its place, long enough to hold offset 18";
    struct Fault {
        const char* what;
        std::function<void(FileOps&)> adjust;
        // Changes the files after start-up, as another program would.
        std::function<void(const Fixture&)> meanwhile;
        const char* shown_name;  // the file the pane shows, now under this name
        size_t shown_size;       // its size, which must stay
        bool write_tried;
        const char* under_name;  // what the pane's name leads to now ("": nothing else)
        // What the command's fresh read of the window gives: the byte as before, no byte (the
        // read fails: the pane keeps what it showed), or the byte gone (the file was shortened
        // past it: the pane shows the file as it is now). With no byte no editor opens.
        enum { Shown, ReadFails, Gone } reread = Shown;
    };
    // Reads fail once the session has started (the fault's `meanwhile` sets it).
    auto failing = std::make_shared<bool>(false);
    const std::vector<Fault> faults = {
        {"no permission to write", RefuseWritableOpen(EACCES), nullptr, "a", 64, false, ""},
        {"a read-only file system", RefuseWritableOpen(EROFS), nullptr, "a", 64, false, ""},
        {"the write fails", FailPwrite(-1), nullptr, "a", 64, true, ""},
        {"the write writes nothing", FailPwrite(0), nullptr, "a", 64, true, ""},
        {"the descriptor opened is another file", OtherInodeForWritableOpens(), nullptr, "a", 64,
         false, ""},
        {"the name now leads to another file", nullptr,
         [&](const Fixture& f) {
             ASSERT_EQ(std::rename(f.a.c_str(), f.dir.Path("a.old").c_str()), 0);
             f.dir.Write("a", kOther);
         },
         "a.old", 64, false, kOther},
        {"the name is gone", nullptr,
         [](const Fixture& f) {
             ASSERT_EQ(std::rename(f.a.c_str(), f.dir.Path("a.old").c_str()), 0);
         },
         "a.old", 64, false, ""},
        {"the file was shortened before the offset", nullptr,
         [](const Fixture& f) { ASSERT_EQ(::truncate(f.a.c_str(), 10), 0); }, "a", 10, false, "",
         Fault::Gone},
        {"the file was shortened to the offset", nullptr,
         [](const Fixture& f) { ASSERT_EQ(::truncate(f.a.c_str(), kOffset), 0); }, "a", kOffset,
         false, "", Fault::Gone},
        {"the fresh read of the window fails",
         [failing](FileOps& ops) {
             *failing = false;
             FailReadsWhile(ops, failing);
         },
         [failing](const Fixture&) { *failing = true; }, "a", 64, false, "", Fault::ReadFails},
    };
    for (const Command& command : Commands()) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(command.what) + ": " + fault.what);
            Fixture f;
            auto spy = std::make_shared<Spy>();
            std::vector<KeyCode> keys =
                fault.reread == Fault::Shown ? command.keys : std::vector<KeyCode>{};
            keys.push_back(key::Enter);  // closes the message
            auto session = StartAtOffset18(f, keys, fault.adjust, spy);
            ProgramState& s = session->state();
            if (fault.meanwhile) fault.meanwhile(f);
            const TextScreen before = s.screen;
            const int descriptors = OpenDescriptors();

            ASSERT_TRUE(session->Press(command.key));
            EXPECT_EQ(session->result.keys_used, keys.size());
            ASSERT_FALSE(session->result.at_wait.empty());
            EXPECT_TRUE(ScreenShows(session->result.at_wait.back(), "Disk I/O error"));
            // The shown file holds what it held, at the size it had; nothing was lengthened.
            const std::vector<uint8_t> shown(f.first.begin(),
                                             f.first.begin() + static_cast<long>(fault.shown_size));
            EXPECT_EQ(f.dir.Read(fault.shown_name), shown);
            if (*fault.under_name != 0) {
                const std::vector<uint8_t> other = f.dir.Read("a");
                EXPECT_EQ(std::string(other.begin(), other.end()), fault.under_name);
            }
            EXPECT_EQ(spy->pwrites.size(), fault.write_tried ? 1u : 0u);
            EXPECT_EQ(spy->plain_writes, 0);
            // The pane keeps the old byte, the screen is the one from before (but for the bytes
            // that are gone), nothing stays open.
            if (fault.reread == Fault::Gone) {
                const int64_t size = static_cast<int64_t>(fault.shown_size);
                const auto row_of = [](int64_t offset) {
                    return 1 + static_cast<int>(offset / 16);
                };
                const auto col_of = [](int64_t offset) { return static_cast<int>(offset % 16); };
                EXPECT_EQ(CharAt(s.screen, CharCol(col_of(size - 1)), row_of(size - 1)),
                          f.first[size - 1]);
                for (int64_t gone : {size, kOffset}) {
                    EXPECT_EQ(CharAt(s.screen, HexCol(col_of(gone)), row_of(gone)), ' ');
                    EXPECT_EQ(CharAt(s.screen, CharCol(col_of(gone)), row_of(gone)), ' ');
                }
            } else {
                EXPECT_TRUE(s.screen == before);
                EXPECT_EQ(CharAt(s.screen, CharCol(kCol), kRow), 0x30);
            }
            EXPECT_EQ(OpenDescriptors(), descriptors);
            EXPECT_EQ(s.ModalState, Modal::Browsing);
            EXPECT_EQ(s.files.IoResult, 0);
            EXPECT_FALSE(s.view.file[kUpperPane].WrittenTime.valid);
            EXPECT_FALSE(session->Press(key::F10));
            EXPECT_EQ(session->result.exit_code, 0);
        }
    }
}

// Writes the text into the file at the offset, in place, as another program would.
void WriteAsAnotherProgram(const std::string& name, int64_t offset, const std::string& text) {
    const int fd = ::open(name.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// Another program changes the files after the windows were read and before the command: the
// command starts from the bytes as they are now, so nothing of the other program's change is
// written back from the screen's stale copy.
TEST(BytePatch, ACommandStartsFromTheBytesTheFilesHoldNow) {
    struct Case {
        const char* what;
        KeyCode key;
        std::vector<KeyCode> keys;  // read by the command
        std::string changes;        // "a", "b": which file the other program changed
        std::string text;           // written at offset 16 of that file
        uint8_t value;              // the first file's byte at offset 18 at the end
        bool write_tried;
    };
    const std::vector<Case> cases = {
        // The stale byte was 30h: its low nibble must not come back.
        {"F4, one hex digit", key::F4, {'7', key::Enter}, "a", "OUTSIDE!", 0x74, true},
        {"F4, Enter alone writes the byte as it is now",
         key::F4,
         {key::Enter},
         "a",
         "OUTSIDE!",
         'T',
         true},
        {"Shift-F4 copies the other file's byte as it is now",
         key::ShiftF4,
         {},
         "b",
         "zzZzzzzz",
         'Z',
         true},
        // The active byte now equals the one the other pane showed: nothing to copy.
        {"Shift-F4 after the bytes became equal", key::ShiftF4, {}, "a", "  r", 'r', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        auto spy = std::make_shared<Spy>();
        auto session = StartAtOffset18(f, c.keys, nullptr, spy);
        ProgramState& s = session->state();
        const bool first_changed = c.changes == "a";
        WriteAsAnotherProgram(first_changed ? f.a : f.b, 16, c.text);
        // What the other program wrote stays, but for the byte the command made.
        std::vector<uint8_t> expected_a = f.first;
        std::vector<uint8_t> expected_b = f.second;
        std::vector<uint8_t>& changed = first_changed ? expected_a : expected_b;
        std::copy(c.text.begin(), c.text.end(), changed.begin() + 16);
        expected_a[kOffset] = c.value;

        ASSERT_TRUE(session->Press(c.key));
        EXPECT_EQ(session->result.keys_used, c.keys.size());
        for (const TextScreen& screen : session->result.at_wait) {
            EXPECT_FALSE(ScreenShows(screen, "Disk I/O error"));
        }
        if (c.key == key::F4) {
            // The editor showed the other program's bytes from its start.
            ASSERT_FALSE(session->result.at_wait.empty());
            EXPECT_EQ(RowText(session->result.at_wait.front(), kRow, CharCol(0), CharCol(7)),
                      c.text);
        }
        EXPECT_EQ(f.dir.Read("a"), expected_a);
        EXPECT_EQ(f.dir.Read("b"), expected_b);
        EXPECT_EQ(spy->pwrites.size(), c.write_tried ? 1u : 0u);
        EXPECT_EQ(spy->open_accesses.size(), c.write_tried ? 1u : 0u);
        EXPECT_EQ(CharAt(s.screen, CharCol(kCol), kRow), c.value);
        EXPECT_EQ(s.ModalState, Modal::Browsing);
    }
}

// Another program changes the byte while the command is under way, between the editor's start
// (or the match command's look at the panes) and the write: nothing is written, the panes show
// the files as they are now, and "Disk I/O error" says the write could not be done. A change
// of another byte meanwhile does not stop the write.
TEST(BytePatch, AByteChangedJustBeforeTheWriteIsNotOverwritten) {
    struct Case {
        const char* what;
        int64_t changed_at;  // where the other program writes "!!" into the first file
        bool written;
    };
    const std::vector<Case> cases = {
        {"the byte itself", kOffset, false},
        {"the byte before it", kOffset - 1, false},
        {"other bytes", kOffset + 1, true},
    };
    for (const Command& command : Commands()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command.what) + ": " + c.what);
            Fixture f;
            auto spy = std::make_shared<Spy>();
            std::vector<KeyCode> keys = command.keys;
            if (!c.written) keys.push_back(key::Enter);  // closes the message
            // The other program writes just before the command opens the file for its write.
            const std::string a = f.a;
            const int64_t at = c.changed_at;
            const auto meanwhile = [a, at](FileOps& ops) {
                auto real_open = ops.open;
                ops.open = [a, at, real_open](const char* path, FileAccess access,
                                              FileHandle* handle, FileFailure* failure) {
                    if (access == FileAccess::ReadWrite) WriteAsAnotherProgram(a, at, "!!");
                    return real_open(path, access, handle, failure);
                };
            };
            auto session = StartAtOffset18(f, keys, meanwhile, spy);
            ProgramState& s = session->state();

            ASSERT_TRUE(session->Press(command.key));
            EXPECT_EQ(session->result.keys_used, keys.size());
            for (const TextScreen& screen : session->result.at_wait) {
                EXPECT_FALSE(c.written && ScreenShows(screen, "Disk I/O error"));
            }
            if (!c.written) {
                ASSERT_FALSE(session->result.at_wait.empty());
                EXPECT_TRUE(ScreenShows(session->result.at_wait.back(), "Disk I/O error"));
            }
            std::vector<uint8_t> expected = f.first;
            expected[at] = '!';
            expected[at + 1] = '!';
            if (c.written) expected[kOffset] = command.value;
            EXPECT_EQ(f.dir.Read("a"), expected);
            EXPECT_EQ(spy->pwrites.size(), c.written ? 1u : 0u);
            // The pane shows what the file holds now: after a refusal, all of it; after the
            // write, the byte written.
            EXPECT_EQ(CharAt(s.screen, CharCol(kCol), kRow), expected[kOffset]);
            for (int64_t o = 16; o < 32 && !c.written; ++o) {
                EXPECT_EQ(CharAt(s.screen, CharCol(static_cast<int>(o - 16)), kRow), expected[o])
                    << "offset " << o;
            }
            EXPECT_EQ(s.view.file[kUpperPane].WrittenTime.valid, c.written);
            EXPECT_EQ(s.ModalState, Modal::Browsing);
            EXPECT_EQ(s.files.IoResult, 0);
        }
    }
}

// A change is one positioned write of one byte through a descriptor opened for reading and
// writing an existing file (never creating, emptying or appending), closed right after.
TEST(BytePatch, AChangeIsOneByteWrittenInPlace) {
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.what);
        Fixture f;
        auto spy = std::make_shared<Spy>();
        auto session = StartAtOffset18(f, command.keys, nullptr, spy);
        ProgramState& s = session->state();
        const int descriptors = OpenDescriptors();
        ASSERT_TRUE(session->Press(command.key));
        for (const TextScreen& screen : session->result.at_wait) {
            EXPECT_FALSE(ScreenShows(screen, "Disk I/O error"));
        }

        ASSERT_EQ(spy->pwrites.size(), 1u);
        EXPECT_EQ(spy->pwrites[0].first, 1);
        EXPECT_EQ(spy->pwrites[0].second, kOffset);
        EXPECT_EQ(spy->plain_writes, 0);
        ASSERT_EQ(spy->open_accesses.size(), 1u);
        EXPECT_EQ(spy->open_accesses[0], FileAccess::ReadWrite);
        EXPECT_EQ(OpenFlags(spy->open_accesses[0]) & O_ACCMODE, O_RDWR);
        EXPECT_EQ(OpenFlags(spy->open_accesses[0]) & (O_CREAT | O_TRUNC | O_APPEND), 0);
        EXPECT_EQ(OpenDescriptors(), descriptors);

        std::vector<uint8_t> expected = f.first;
        expected[kOffset] = command.value;
        EXPECT_EQ(f.dir.Read("a"), expected);
        EXPECT_EQ(CharAt(s.screen, CharCol(kCol), kRow), command.value);
        EXPECT_TRUE(s.view.file[kUpperPane].WrittenTime.valid);
        EXPECT_FALSE(s.view.file[kLowerPane].WrittenTime.valid);
    }
}

// A close that fails after the write: whether the byte stayed is unknown, so the message says
// so and the pane shows what the file holds.
TEST(BytePatch, AFailedCloseAfterTheWriteShowsWhatTheFileHolds) {
    Fixture f;
    auto spy = std::make_shared<Spy>();
    const auto failing_close = [](FileOps& ops) {
        auto writable = TrackWritableDescriptors(ops);
        auto real_close = ops.close;
        ops.close = [writable, real_close](FileHandle handle, FileFailure* failure) {
            const bool result = real_close(handle, failure);
            if (writable->erase(handle.value) == 0) return result;
            *failure = FailureFromErrno(EIO);
            return false;
        };
    };
    auto session = StartAtOffset18(f, {'7', '1', key::Enter, key::Enter}, failing_close, spy);
    ProgramState& s = session->state();
    const int descriptors = OpenDescriptors();
    ASSERT_TRUE(session->Press(key::F4));
    ASSERT_FALSE(session->result.at_wait.empty());
    EXPECT_TRUE(ScreenShows(session->result.at_wait.back(), "Disk I/O error"));
    std::vector<uint8_t> expected = f.first;
    expected[kOffset] = 0x71;
    EXPECT_EQ(f.dir.Read("a"), expected);
    EXPECT_EQ(CharAt(s.screen, CharCol(kCol), kRow), 0x71);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(s.files.IoResult, 0);
}

// The same file in both panes (here the lower pane a line further on): a write shows in both.
TEST(BytePatch, AFileShownInBothPanesShowsTheNewByteInBoth) {
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.what);
        ScratchFolder dir;
        const std::vector<uint8_t> bytes = CountingBytes(400, 0x1E);
        const std::string a = dir.Write("a", bytes);
        // Shift-F4 needs a different byte at the same place: through a second name (a hard link
        // is the same file) the lower pane shows the same file a line on.
        const std::string link = dir.Path("link");
        ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
        HeadlessConfig config;
        config.args = {"zrv", a, link};
        for (KeyCode code : command.keys) config.keys.push_back(HeadlessKey{code, false});
        auto session = StartHeadlessSession(std::move(config));
        ASSERT_FALSE(session->ended);
        ProgramState& s = session->state();
        for (KeyCode k :
             {key::Enter, key::Tab, key::CtrlDown, key::Tab, key::Down, key::Right, key::Right}) {
            ASSERT_TRUE(session->Press(k));
        }
        ASSERT_EQ(OffsetUnderCursor(s, kUpperPane), kOffset);
        ASSERT_EQ(s.view.pane[kLowerPane].TopOffset, 16);
        ASSERT_TRUE(session->Press(command.key));

        // Shift-F4 copies what the lower pane shows at the same place: offset 16 + 18.
        const uint8_t value = command.key == key::F4 ? command.value : bytes[16 + kOffset];
        std::vector<uint8_t> expected = bytes;
        expected[kOffset] = value;
        EXPECT_EQ(dir.Read("a"), expected);
        EXPECT_EQ(CharAt(s.screen, CharCol(kCol), kRow), value);
        // Offset 18 in the lower pane: its first line (16), column 2.
        EXPECT_EQ(CharAt(s.screen, CharCol(kCol), s.geo.FirstRow[kLowerPane]), value);
        EXPECT_TRUE(s.view.file[kLowerPane].WrittenTime.valid);
    }
}

}  // namespace
