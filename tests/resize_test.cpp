// The terminal changing size: the screen laid out again for the new rows with the views and
// cursors kept, the boxes at their new places with what was typed in them, the help closing, a
// change during a run applied when the run ends, and a window too small for the program.
//
// Most cases hold a run that was resized against a run started at the new size and driven to
// the same place: the two must show the very same screen.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/search_engine.h"
#include "frame/main_loop.h"
#include "support/fixture_files.h"
#include "support/headless_run.h"
#include "support/posix_handle.h"
#include "support/session.h"
#include "system/box_scaffold.h"
#include "system/dialog_boxes.h"
#include "system/keyboard.h"
#include "system/message_box.h"
#include "view/file_window.h"

namespace {

// Every cell, the text cursor and its shape; the first difference is named.
void ExpectSameScreen(const TextScreen& got, const TextScreen& want) {
    ASSERT_EQ(got.rows, want.rows);
    for (int row = 0; row < want.rows; ++row) {
        for (int col = 0; col < kScreenCols; ++col) {
            ASSERT_EQ(CellAt(got, col, row), CellAt(want, col, row))
                << "cell " << col << "," << row << "\n got: " << RowText(got, row)
                << "\nwant: " << RowText(want, row);
        }
    }
    EXPECT_EQ(got.cursor_shape, want.cursor_shape);
    if (want.cursor_shape != CursorShape::Hidden) {
        EXPECT_EQ(got.cursor_col, want.cursor_col);
        EXPECT_EQ(got.cursor_row, want.cursor_row);
    }
}

struct Files {
    ScratchFolder dir;
    std::string a;
    std::string b;
    std::string short_b;
    Files() { Reset(); }
    // Writes the files again as they were at first (after a run that wrote into them).
    void Reset() {
        std::vector<uint8_t> upper = CountingBytes(5000);
        std::vector<uint8_t> lower = upper;
        lower[700] ^= 1;
        lower[4990] ^= 1;
        a = dir.Write("a.bin", upper);
        b = dir.Write("b.bin", lower);
        short_b = dir.Write("short.bin", CountingBytes(600));
    }
};

struct ReplayCase {
    const char* what;
    int rows;               // the size the run starts at
    const char* script;     // ends at the checkpoint @end, after one or more resizes
    int reference_rows;     // a run started at the last size...
    const char* reference;  // ...with keys that reach the same place, then @end
    bool short_lower = false;
};

void ExpectSameAsReference(const Files& f, const ReplayCase& c) {
    SCOPED_TRACE(c.what);
    const std::string& lower = c.short_lower ? f.short_b : f.b;
    const HeadlessResult resized = RunScript(f.a, lower, c.script, c.rows);
    const HeadlessResult reference = RunScript(f.a, lower, c.reference, c.reference_rows);
    ASSERT_EQ(resized.exit_code, kKeysExhaustedExit);
    ASSERT_EQ(reference.exit_code, kKeysExhaustedExit);
    EXPECT_EQ(resized.modal_at("end"), reference.modal_at("end"));
    ExpectSameScreen(resized.screen_at("end"), reference.screen_at("end"));
    for (PaneId p : {kUpperPane, kLowerPane}) {
        EXPECT_EQ(resized.state->view.pane[p].TopOffset, reference.state->view.pane[p].TopOffset);
        EXPECT_EQ(OffsetUnderCursor(*resized.state, p), OffsetUnderCursor(*reference.state, p));
    }
    EXPECT_EQ(resized.state->geo.ScreenRows, c.reference_rows);
}

// Between 25, 50 and 24 rows: each pane keeps its TopOffset (clamped for the new page), each
// cursor its byte where the new page shows it, else its column on the new last line.
TEST(Resize, TheViewsAndCursorsAreKept) {
    const Files f;
    const ReplayCase cases[] = {
        {"25 to 50", 25, "PgDn*3 Down*2 Right resize 50 @end", 50,
         "F5 =210 Enter Down*2 Right @end"},
        {"25 to 50 to 24", 25, "PgDn*3 Down*2 Right resize 50 resize 24 @end", 24,
         "F5 =210 Enter Down*2 Right @end"},
        {"the cursor below the new last line", 50, "PgDn Down*20 Right*3 resize 25 @end", 25,
         "F5 =170 Enter Down*10 Right*3 @end"},
        {"the last page grows upwards", 25, "C-End resize 50 @end", 50, "C-End @end"},
        {"the last page shrinks", 50, "C-End Up*3 resize 25 @end", 25,
         "F5 =1218 Enter Down*10 Right*15 @end"},
        {"sync keeps the cursors side by side", 25, "C-End resize 50 @end", 50, "C-End @end", true},
        {"sync off: each cursor on its own byte", 25, "Enter PgDn*2 Tab Down*3 resize 50 @end", 50,
         "Enter F5 =160 Enter Tab Down*3 @end"},
        {"the same size again", 25, "PgDn Right*5 resize 25 @end", 25, "PgDn Right*5 @end"},
        {"only the columns change", 25, "PgDn Right*5 resize 100x25 @end", 25, "PgDn Right*5 @end"},
    };
    for (const ReplayCase& c : cases) ExpectSameAsReference(f, c);
}

// With a box open the screen is laid out for the new size and the box is back at its place with
// what was typed, the field and the cursor; closing it gives back the new browsing screen.
TEST(Resize, AnOpenBoxComesBackAtItsPlaceWithWhatWasTyped) {
    const Files f;
    const ReplayCase cases[] = {
        {"search box, hex field", 25, "F7 =41 resize 50 @end", 50, "F7 =41 @end"},
        {"search box, character field", 25, "F7 =41 Tab =bc resize 50 @end", 50,
         "F7 =41 Tab =bc @end"},
        {"search box, a lone digit", 50, "F7 =4 resize 25 @end", 25, "F7 =4 @end"},
        {"search box, typing goes on", 25, "F7 Tab =ab resize 50 =c BSpace =d @end", 50,
         "F7 Tab =abd @end"},
        {"search box, closed after", 25, "F7 =41 resize 50 Esc @end", 50, "F7 =41 Esc @end"},
        {"search box, searched after", 25, "F7 =4142 resize 50 Enter @end", 50,
         "F7 =4142 Enter @end"},
        {"hex converter", 25, "F3 =FF Tab =12 resize 40 @end", 40, "F3 =FF Tab =12 @end"},
        {"hex converter, typing goes on", 25, "F3 =FF resize 40 Tab =9 Left resize 24 =8 @end", 24,
         "F3 =FF Tab =9 Left =8 @end"},
        {"hex converter, closed after", 25, "F3 =ABC resize 40 Enter F3 @end", 40,
         "F3 =ABC Enter F3 @end"},
        {"go-to, upper pane", 25, "F5 =1A resize 50 @end", 50, "F5 =1A @end"},
        {"go-to, lower pane", 25, "Tab F5 =1A resize 50 @end", 50, "Tab F5 =1A @end"},
        {"go-to, lower pane, moved after", 25, "Tab F5 =1A resize 50 =0 Enter @end", 50,
         "Tab F5 =1A0 Enter @end"},
        {"go-to, cancelled after", 50, "PgDn Tab F5 =1A resize 24 Esc @end", 24,
         "F5 =170 Enter Tab F5 =1A Esc @end"},
        {"warning", 25, "S-F7 resize 50 @end", 50, "S-F7 @end"},
        {"warning, twice", 25, "S-F7 resize 50 resize 20 @end", 20, "S-F7 @end"},
        {"warning, answered after", 25, "S-F7 resize 50 Enter @end", 50, "S-F7 Enter @end"},
        {"help closes", 25, "PgDn F1 resize 50 @end", 50, "F5 =B0 Enter @end"},
        {"help closed, F1 again", 25, "F1 resize 50 F1 @end", 50, "F1 @end"},
    };
    for (const ReplayCase& c : cases) ExpectSameAsReference(f, c);
}

// The report's and the new file's boxes, the byte editor and the difference map: each fresh
// pair of files, since the report and the editor write.
TEST(Resize, TheOtherCommandsBoxesFollowToo) {
    struct Case {
        const char* what;
        int rows;
        std::string script;  // "@" stands for the scratch folder
        int reference_rows;
        std::string reference;
    };
    const Case cases[] = {
        {"compare box", 25, "F2 =out.txt resize 50 @end", 50, "F2 =out.txt @end"},
        {"compare box, typing goes on", 25, "F2 =ab resize 40 =c @end", 40, "F2 =abc @end"},
        {"compare box, a warning over it", 25, "F2 =/ Enter resize 50 @end", 50,
         "F2 =/ Enter @end"},
        {"compare box, the warning answered", 25, "F2 =/ Enter resize 50 Enter @end", 50,
         "F2 =/ Enter Enter @end"},
        {"a report written while the size changes", 25, "F2 =@/r.txt Enter !resize 50 @end", 50,
         "F2 =@/r.txt Enter @end"},
        {"new-file box", 25, "F9 =x.bin resize 50 @end", 50, "F9 =x.bin @end"},
        {"new-file box, a warning over it", 25, "F9 =@/nope Enter resize 24 @end", 24,
         "F9 =@/nope Enter @end"},
        {"byte editor", 25, "F4 =4 resize 50 @end", 50, "F4 =4 @end"},
        {"byte editor, character mode", 50, "Tab Down*3 F4 Tab =q resize 25 @end", 25,
         "Tab Down*3 F4 Tab =q @end"},
        {"byte editor, written after", 25, "PgDn Down*3 F4 =4 resize 50 =1 Enter @end", 50,
         "F5 =B0 Enter Down*3 F4 =41 Enter @end"},
        {"byte editor, its byte leaves the page", 50, "Down*20 F4 =4 resize 25 @end", 25,
         "Down*10 @end"},
        {"difference map closes", 25, "F8 resize 50 @end", 50, "@end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string results[2];
        Files f;
        for (int run = 0; run < 2; ++run) {
            f.Reset();
            std::string script = run == 0 ? c.script : c.reference;
            for (size_t at; (at = script.find('@', 0)) != std::string::npos &&
                            script.compare(at, 4, "@end") != 0;) {
                script.replace(at, 1, f.dir.path);
            }
            const HeadlessResult result =
                RunScript(f.a, f.b, script, run == 0 ? c.rows : c.reference_rows);
            ASSERT_EQ(result.exit_code, kKeysExhaustedExit);
            const TextScreen& end = result.screen_at("end");
            std::string text = std::to_string(static_cast<int>(result.modal_at("end"))) + "\n";
            for (int row = 0; row < end.rows; ++row) {
                text += RowText(end, row);
                for (int col = 0; col < kScreenCols; ++col)
                    text += static_cast<char>(AttrAt(end, col, row));
                text += "\n";
            }
            text += std::to_string(end.cursor_col) + "," + std::to_string(end.cursor_row) + "\n";
            for (PaneId p : {kUpperPane, kLowerPane}) {
                text += std::to_string(OffsetUnderCursor(*result.state, p)) + " ";
            }
            for (const char* name : {"a.bin", "r.txt"}) {
                const std::vector<uint8_t> bytes = f.dir.Read(name);
                text += std::string(bytes.begin(), bytes.end()) + "\n";
            }
            std::remove(f.dir.Path("r.txt").c_str());
            results[run] = text;
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

// A warning over a box: both come back, each at its place, and when the warning is answered
// the box is there under it; closing the box gives back the browsing screen of the new size.
TEST(Resize, AWarningOverABoxBringsBothBack) {
    for (const int rows : {50, 24, 20}) {
        SCOPED_TRACE(rows);
        const Files f;
        const auto operation = [](ProgramState& state) {
            OpenBox(state, Modal::Search, BoxBar::Switch,
                    [](const ProgramState& s) { return TemplatePlace(s, SearchTemplate()); });
            DrawBox(state, SearchTemplate(), state.scheme.AttrBox);
            MessageBox(state, kMessageCannotOpen, MessageKind::Warning);
            while (ReadKeyCode(state) == key::Resize) RedrawForResize(state);  // the box alone
            CloseBox(state);
        };
        const std::string size = "resize " + std::to_string(rows) + " ";
        auto resized = OpenSession(f.a, f.b);
        ASSERT_EQ(resized->RunSteps(ScriptSteps(size + "@message Enter @box Esc"), operation), -1);
        auto reference = OpenSession(f.a, f.b, rows);
        ASSERT_EQ(reference->RunSteps(ScriptSteps("@message Enter @box Esc"), operation), -1);
        ExpectSameScreen(resized->result.screen_at("message"),
                         reference->result.screen_at("message"));
        ExpectSameScreen(resized->result.screen_at("box"), reference->result.screen_at("box"));
        ExpectSameScreen(resized->state().screen, reference->state().screen);
        EXPECT_EQ(resized->state().boxes.count, 0);
        EXPECT_EQ(resized->state().ModalState, Modal::Browsing);
        // Resized again while only the box waits.
        auto twice = OpenSession(f.a, f.b);
        ASSERT_EQ(twice->RunSteps(ScriptSteps("resize 40 Enter " + size + "@box Esc"), operation),
                  -1);
        ExpectSameScreen(twice->result.screen_at("box"), reference->result.screen_at("box"));
    }
}

// A fatal message stays up and centred however often the size changes, also when the window
// read that the new layout needs fails again; its answer still ends the program with code 3.
TEST(Resize, AFatalMessageIsDrawnAgainAndStillWaits) {
    const Files f;
    for (const char* sizes :
         {"resize 50", "resize 30 resize 60 resize 20", "resize 12 resize 40"}) {
        SCOPED_TRACE(sizes);
        int reads = 0;
        HeadlessConfig config;
        config.args = {"zrv", f.a, f.b};
        config.keys = ScriptSteps(std::string("C-End @fatal ") + sizes + " @after Enter");
        config.adjust_file_ops = [&reads](FileOps& ops) {
            ops.read = [&reads, read = ops.read](FileHandle handle, void* buffer, int64_t count,
                                                 FileFailure* failure) -> int64_t {
                if (++reads > 2) {  // the two start windows are read, nothing after them
                    *failure = FailureFromErrno(EIO);
                    return -1;
                }
                return read(handle, buffer, count, failure);
            };
        };
        const HeadlessResult run = RunHeadless(std::move(config));
        EXPECT_EQ(run.exit_code, 3);
        const TextScreen& after = run.screen_at("after");
        const int h = ComputeGeometry(after.rows).HalfRows;
        EXPECT_EQ(RowText(after, h - 3, 32, 45), "Disk I/O error");
        EXPECT_EQ(RowText(after, h - 4, 36, 42), " Error ") << "the fatal title";
        EXPECT_EQ(run.modal_at("after"), Modal::Message);
        EXPECT_FALSE(run.state->view.file[kUpperPane].file.is_open);
    }
}

// A size change during a search is kept, not dropped with the typed keys, and applied once the
// run is over: over the panes moved to the hit, or under the message the run ends with.
TEST(Resize, ASizeChangeDuringARunIsAppliedWhenItEnds) {
    const Files f;
    const ReplayCase cases[] = {
        {"a hit", 25, "+ !resize 50 @end", 50, "+ @end"},
        {"with keys typed after it", 25, "+ !resize 50 !x !Down @end", 50, "+ @end"},
        {"stopped with Esc", 25, "+ !resize 50 !Esc @end", 50, "@end"},
        {"a search from the box", 25, "F7 =FF00 Enter !resize 50 @end", 50, "F7 =FF00 Enter @end"},
        {"no hit: the warning comes at the new size", 25, "C-End Left + !resize 50 @end", 50,
         "C-End Left + @end"},
        {"two changes, the last counts", 25, "+ !resize 40 !resize 24 @end", 24, "+ @end"},
    };
    for (const ReplayCase& c : cases) ExpectSameAsReference(f, c);
}

// Below 80 x 20 only the notice shows, centred on the middle row in AttrTitle; keys typed
// meanwhile do nothing, and the screen comes back when the size is enough again.
TEST(Resize, ATooSmallWindowShowsOnlyTheNotice) {
    const Files f;
    struct Case {
        const char* what;
        const char* size;  // the too small size, as the script writes it
        int rows;
        int row;  // where the notice stands
        int col;
    };
    const Case cases[] = {
        {"too few rows", "19", 19, 9, 24},
        {"too few rows, even", "10", 10, 4, 24},
        {"one row", "1", 1, 0, 24},
        {"too narrow", "79x25", 25, 12, 23},
        {"much too narrow", "40x25", 25, 12, 4},
        {"narrower than the notice", "20x30", 30, 14, 0},
        {"wide but low", "300x12", 12, 5, 24},
    };
    const uint8_t title = kColourScheme.AttrTitle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script =
            std::string("PgDn resize ") + c.size + " @small Down F10 Esc #26 resize 25 @end";
        const HeadlessResult run = RunScript(f.a, f.b, script);
        ASSERT_EQ(run.exit_code, kKeysExhaustedExit);
        const TextScreen& small = run.screen_at("small");
        ASSERT_EQ(small.rows, c.rows);
        EXPECT_EQ(small.cursor_shape, CursorShape::Hidden);
        for (int row = 0; row < small.rows; ++row) {
            for (int col = 0; col < kScreenCols; ++col) {
                const int i = col - c.col;
                const bool notice =
                    row == c.row && i >= 0 && i < static_cast<int>(kWindowTooSmall.size());
                const Cell want = notice ? Cell{static_cast<uint8_t>(kWindowTooSmall[i]), title}
                                         : Cell{' ', 0x07};
                ASSERT_EQ(CellAt(small, col, row), want) << col << "," << row;
            }
        }
        EXPECT_EQ(run.suspends, 1);
        const HeadlessResult reference = RunScript(f.a, f.b, "PgDn @end");
        ExpectSameScreen(run.screen_at("end"), reference.screen_at("end"));
        EXPECT_EQ(OffsetUnderCursor(*run.state, kUpperPane), 176);
    }
    // A box waits behind the notice with its text.
    const ReplayCase in_box{"in a box", 25, "F7 =ab resize 12 Esc =c resize 25 @end", 25,
                            "F7 =ab @end"};
    ExpectSameAsReference(f, in_box);
    const ReplayCase grown{"and then larger", 25, "F7 Tab =ab resize 70x40 resize 40 @end", 40,
                           "F7 Tab =ab @end"};
    ExpectSameAsReference(f, grown);
}

// A loop that does not answer key::Resize (a box still to learn it) leaves the layout as it
// was; back in browsing the key reader hands the size change out again.
TEST(Resize, ALayoutLeftStaleIsMendedBackInBrowsing) {
    const Files f;
    auto session = OpenSession(f.a, f.b);
    ASSERT_EQ(session->RunSteps(ScriptSteps("resize 50 x"),
                                [](ProgramState& state) {
                                    state.ModalState = Modal::GoTo;
                                    EXPECT_EQ(ReadKeyCode(state), key::Resize);
                                    EXPECT_EQ(ReadKeyCode(state), 'x');
                                    EXPECT_EQ(state.geo.ScreenRows, 25);
                                    state.ModalState = Modal::Browsing;
                                    const KeyCode code = ReadKeyCode(state);
                                    EXPECT_EQ(code, key::Resize);
                                    RunKeyPass(state, code);
                                }),
              -1);
    EXPECT_EQ(session->state().geo.ScreenRows, 50);
    EXPECT_EQ(session->state().screen.rows, 50);
}

// More rows than a screen holds: the layout takes the first 255.
TEST(Resize, ATerminalTallerThanAScreenUsesItsFirstRows) {
    const Files f;
    const HeadlessResult run = RunScript(f.a, f.b, "resize 400 @end");
    ASSERT_EQ(run.exit_code, kKeysExhaustedExit);
    EXPECT_EQ(run.screen_at("end").rows, kMaxScreenRows);
    EXPECT_EQ(run.state->geo.KeyBarRow, kMaxScreenRows - 1);
}

// A size change neither withdraws the search target nor writes to a file.
TEST(Resize, TheTargetStaysAndNothingIsWritten) {
    const Files f;
    const ReplayCase cases[] = {
        {"Shift-F7 after a search", 25, "F7 =41 Enter resize 50 S-F7 @end", 50,
         "F7 =41 Enter S-F7 @end"},
        {"Shift-F7 after a step", 25, "+ resize 40 S-F7 @end", 40, "+ S-F7 @end"},
        {"in the box: Enter still searches", 25, "F7 =41 resize 50 Enter S-F7 @end", 50,
         "F7 =41 Enter S-F7 @end"},
        {"Esc still withdraws it", 25, "+ F7 resize 50 Esc S-F7 @end", 50, "+ F7 Esc S-F7 @end"},
    };
    for (const ReplayCase& c : cases) ExpectSameAsReference(f, c);

    int writes = 0;
    int opened_for_writing = 0;
    HeadlessConfig config;
    config.args = {"zrv", f.a, f.b};
    config.keys = ScriptSteps(
        "resize 50 F7 =41 resize 30 Enter resize 25 F3 =1 resize 40 Enter F5 resize 20 Esc "
        "F1 resize 30 S-F7 resize 50 Enter + resize 25 F10");
    config.adjust_file_ops = [&writes, &opened_for_writing](FileOps& ops) {
        ops.write = [&writes, write = ops.write](FileHandle handle, const void* buffer,
                                                 int64_t count, FileFailure* failure) {
            ++writes;
            return write(handle, buffer, count, failure);
        };
        ops.open = [&opened_for_writing, open = ops.open](const char* path, FileAccess access,
                                                          FileHandle* handle,
                                                          FileFailure* failure) {
            if (access != FileAccess::Read) ++opened_for_writing;
            return open(path, access, handle, failure);
        };
    };
    const HeadlessResult run = RunHeadless(std::move(config));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(opened_for_writing, 0);
}

// Ctrl-Z asks the host to suspend wherever the program waits for a key, and changes nothing
// else; during a run it is dropped like any other key.
TEST(Suspend, CtrlZSuspendsWhereverAKeyIsAwaited) {
    const Files f;
    const char* places[] = {"", "F1", "F7 =41", "F7 Tab =a", "F3 =7", "F5 =1", "Tab F5 =1", "S-F7"};
    for (const char* place : places) {
        SCOPED_TRACE(place);
        const std::string before = std::string(place) + " @before";
        const HeadlessResult run = RunScript(f.a, f.b, before + " #26 @after #26 #26 @end");
        ASSERT_EQ(run.exit_code, kKeysExhaustedExit);
        EXPECT_EQ(run.suspends, 3);
        ExpectSameScreen(run.screen_at("after"), run.screen_at("before"));
        ExpectSameScreen(run.screen_at("end"), run.screen_at("before"));
        EXPECT_EQ(run.modal_at("end"), run.modal_at("before"));
    }
    const HeadlessResult during_run = RunScript(f.a, f.b, "+ !#26 @end");
    EXPECT_EQ(during_run.suspends, 0);
    EXPECT_EQ(OffsetUnderCursor(*during_run.state, kUpperPane), 700);
    // Ctrl-C and Ctrl-\ are characters like any other: typed into the character field.
    const HeadlessResult typed = RunScript(f.a, f.b, "F7 Tab #3 #28 @end");
    const int row = typed.state->geo.SearchCharFieldRow;
    EXPECT_EQ(CharAt(typed.screen_at("end"), 8, row), 0x03);
    EXPECT_EQ(CharAt(typed.screen_at("end"), 9, row), 0x1C);
    EXPECT_EQ(typed.suspends, 0);
}

}  // namespace
