// The interactive terminal as a person uses it: the real program runs in a
// tmux session of its own, keys are sent to it and its screen is read back.
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "path_completion.h"
#include "test_support.h"

using testing_support::FileExists;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

// Drives the built program inside a private tmux server and judges it by what a person would see:
// the text, the dim or reversed drawing of a gadget, the exit status and the files left behind.
// TmuxSession starts the program, sends keys and captures the screen; ParseLine, FindCells and
// LookOf turn a capture with escape sequences into the look of one label. The program runs at its
// own pace, so a step sends keys, waits until their effect is on the screen and only then checks
// or sends more. Each test has its own work folder and its own server.
constexpr int kTerminalColumns = 100;
constexpr int kTerminalRows = 40;
// The limit for a single wait, not for a test. It is reached only when something expected does not
// appear, so a generous value costs nothing in a passing run.
constexpr std::chrono::seconds kScreenTimeout{20};
constexpr std::chrono::milliseconds kPollInterval{20};
// Enough Tabs to go round the export dialog once.
constexpr int kMostFocusSteps = 40;

// SGR attributes of a terminal cell.
constexpr int kSgrReset = 0;
constexpr int kSgrDim = 2;
constexpr int kSgrReverse = 7;
// Dim and reverse are ended separately, each by its own code, while 0 ends both.
constexpr int kSgrNormalIntensity = 22;
constexpr int kSgrNotReverse = 27;

// Holds one byte, so a character of several bytes takes several cells. That keeps positions in the
// cells equal to positions in the text built from them.
struct Cell {
    char character;
    bool dim;
    bool reverse;
};

// One screen line as captured with its escape sequences, cell by cell.
std::vector<Cell> ParseLine(const std::string& line)
{
    std::vector<Cell> cells;
    // The attributes last from one escape sequence to the next, and every byte in between is
    // stored with those in force. Each call starts with both off.
    bool dim = false, reverse = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\033') {
            cells.push_back({line[i], dim, reverse});
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == '[') {
            // The sequence runs up to its final letter. If the line ends before one comes, the
            // rest is dropped and the cells so far are returned.
            std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhlsu", i + 2);
            if (end == std::string::npos)
                break;
            // Only the sequences ending in m change attributes; the others are skipped without
            // leaving a cell.
            if (line[end] == 'm') {
                std::string params = line.substr(i + 2, end - i - 2);
                std::size_t start = 0;
                do {
                    std::size_t semicolon = params.find(';', start);
                    std::string param = params.substr(start, semicolon == std::string::npos ? semicolon : semicolon - start);
                    // A missing number means 0 in these sequences, so a bare "m" is a reset.
                    int code = param.empty() ? kSgrReset : std::atoi(param.c_str());
                    if (code == kSgrReset)
                        dim = reverse = false;
                    else if (code == kSgrDim)
                        dim = true;
                    else if (code == kSgrNormalIntensity)
                        dim = false;
                    else if (code == kSgrReverse)
                        reverse = true;
                    else if (code == kSgrNotReverse)
                        reverse = false;
                    // Moving past the end of the parameters ends the loop. For "0;7" the start
                    // goes from 0 to 2 and then to 4, so both codes are applied in order. Stopping
                    // only beyond the size, not at it, lets an empty last parameter still count as
                    // a reset, and an empty list is handled once.
                    start = semicolon == std::string::npos ? params.size() + 1 : semicolon + 1;
                } while (start <= params.size());
            }
            // The loop's own step then moves past the final letter.
            i = end;
        } else if (i + 2 < line.size() && (line[i + 1] == '(' || line[i + 1] == ')')) {
            // Such a sequence has three bytes: two are skipped here and the third by the loop's
            // step.
            i += 2;  // character set selection
        } else {
            ++i;
        }
    }
    return cells;
}

// The cells of the first occurrence of `text` on a captured screen.
std::vector<Cell> FindCells(const std::string& screen, const std::string& text)
{
    std::size_t start = 0;
    while (start < screen.size()) {
        std::size_t end = screen.find('\n', start);
        // Each row is parsed by itself, so a text that is broken over two rows is not found. The
        // last row may lack a line break, in which case the rest of the screen is taken.
        std::vector<Cell> cells = ParseLine(screen.substr(start, end == std::string::npos ? end : end - start));
        std::string plain;
        for (const Cell& cell : cells)
            plain += cell.character;
        std::size_t at = plain.find(text);
        // The plain text has one character for each cell, so the position found in it is also the
        // position in the cells. The escape sequences are gone by then and cannot split the text.
        if (at != std::string::npos)
            return {cells.begin() + static_cast<long>(at), cells.begin() + static_cast<long>(at + text.size())};
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

enum class Look { missing, dim, reverse, normal };

// How `text` is drawn: dim (disabled), reverse (focused) or plainly.
Look LookOf(const std::string& screen, const std::string& text)
{
    std::vector<Cell> cells = FindCells(screen, text);
    if (cells.empty())
        return Look::missing;
    // The last cell decides, so "[anim" is judged by a letter inside the field and not by its
    // bracket, and a check box by the end of its label. Reverse is tested before dim, so a cell
    // with both counts as focused.
    if (cells.back().reverse)
        return Look::reverse;
    return cells.back().dim ? Look::dim : Look::normal;
}

// The program in a tmux server of its own, in a terminal of a fixed size.
class TmuxSession {
public:
    static std::string Tmux() { return app::FindOnPath("tmux"); }

    TmuxSession(const std::vector<std::string>& command, const std::string& workdir)
        : socket_("umbrix-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++))
    {
        // Inside tmux this variable points to the surrounding server. It is removed so that the
        // tests behave the same when they are started from there.
        unsetenv("TMUX");
        // The pane has to stay after the program ends, as the tests read what it printed last. The
        // status line is off because it would take one of the rows.
        testing_support::WriteFile(config_ / "tmux.conf",
                                   "set -g default-terminal screen\n"
                                   "set -g remain-on-exit on\n"
                                   "set -g status off\n");
        // The session starts detached, so no real terminal is needed, and its size has to be
        // given. The working folder matters as well: the file prompts start in it.
        std::vector<std::string> start{"new-session", "-d", "-s", "main", "-x", std::to_string(kTerminalColumns),
                                       "-y", std::to_string(kTerminalRows), "-c", workdir};
        // A shell records the exit status; tmux's own comes too late at times.
        start.insert(start.end(), {"/bin/sh", "-c", "\"$@\"; echo $? > '" + statusFile_ + "'", "sh"});
        start.insert(start.end(), command.begin(), command.end());
        testing_support::ProgramResult result = Run(start);
        started_ = result.status == 0;
        // This only says that the session was created, not how the program fares. A constructor
        // cannot use ASSERT, so the tests ask Started() before they go on.
        EXPECT_TRUE(started_) << result.err;
    }

    // Also ends a program that still runs because a test gave up early. The members go after this
    // body, so the configuration file still exists for the command.
    ~TmuxSession() { Run({"kill-server"}); }

    bool Started() const { return started_; }

    // The screen as plain text, or with its attributes as escape sequences.
    std::string Screen(bool attributes = false)
    {
        // Starting at the beginning of the history includes lines that have scrolled off the top.
        // Without -e the text has no escape sequences and can be searched directly.
        std::vector<std::string> capture{"capture-pane", "-p", "-S", "-", "-t", "main"};
        if (attributes)
            capture.push_back("-e");
        return Run(capture).out;
    }

    // Keys by tmux's names ("Tab", "Enter", "Escape", "Space", "BTab").
    void Keys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> send{"send-keys", "-t", "main"};
        send.insert(send.end(), keys.begin(), keys.end());
        Run(send);
    }
    // The -l sends the text letter by letter; without it a text such as "Tab" would be taken for
    // the key of that name.
    void Type(const std::string& text) { Run({"send-keys", "-t", "main", "-l", text}); }
    void Resize(int columns, int rows)
    {
        Run({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    }

    // Polls the screen (with attributes) until `holds` says yes; false on timeout.
    bool WaitUntil(const std::function<bool(const std::string&)>& holds)
    {
        // The steady clock is not moved by changes of the system time. Each round captures a new
        // screen, so the condition sees the current state and may keep what it read.
        auto deadline = std::chrono::steady_clock::now() + kScreenTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (holds(Screen(true)))
                return true;
            std::this_thread::sleep_for(kPollInterval);
        }
        return false;
    }
    bool WaitFor(const std::string& text)
    {
        // Searches a plain capture of its own in place of the one handed in, where an attribute
        // change could split the text.
        return WaitUntil([&](const std::string&) { return Screen().find(text) != std::string::npos; });
    }

    // The program's exit status once it has ended, -1 on timeout.
    int WaitForExit()
    {
        std::string status;
        WaitUntil([&](const std::string&) {
            status = testing_support::ReadFile(statusFile_);
            // The line break is written after the number, so seeing it means that the number is
            // complete.
            return !status.empty() && status.back() == '\n';
        });
        // Reading the number stops at the line break. An empty text means that the wait ran out.
        return status.empty() ? -1 : std::atoi(status.c_str());
    }

    // Moves the focus with Tab until `label` is drawn focused.
    bool FocusOn(const std::string& label)
    {
        for (int step = 0; step < kMostFocusSteps; ++step) {
            // Tested before a key is sent, so a label that already has the focus keeps it.
            if (LookOf(Screen(true), label) == Look::reverse)
                return true;
            // The screen is remembered before the key goes out and has to change before the next
            // look. Otherwise further Tabs could be sent while the old focus is still drawn, and
            // the label would be passed.
            std::string before = Screen(true);
            Keys({"Tab"});
            WaitUntil([&](const std::string& now) { return now != before; });
        }
        return false;
    }

private:
    testing_support::ProgramResult Run(std::vector<std::string> args)
    {
        // Each command names the same socket, which leads it to this session's server and leaves a
        // person's own server alone. The configuration is read when the first command starts the
        // server.
        args.insert(args.begin(), {Tmux(), "-L", socket_, "-f", config_ / "tmux.conf"});
        return RunProgram(args);
    }

    static inline std::atomic<int> counter_{0};
    TempDir config_;
    // Made from config_, which is declared above it and is therefore ready first; the order of the
    // two has to stay.
    std::string statusFile_ = config_ / "status";
    std::string socket_;
    bool started_ = false;
};

class InteractiveProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here keeps the test's body from running, so a machine without tmux reports the
        // tests as skipped, not failed.
        if (TmuxSession::Tmux().empty())
            GTEST_SKIP() << "tmux is not installed";
        std::filesystem::create_directory(work_ / "home");
    }

    std::vector<std::string> Umbrix(const std::vector<std::string>& args)
    {
        // Preferences and transcript go into the work folder, so a run neither reads nor changes
        // those of the person running the tests. The test's own arguments come last.
        std::vector<std::string> command{UMBRIX_PROGRAM, "--plugins", UMBRIX_PLUGINS_DIR, "--plugin-home",
                                          work_ / "home", "--transcript", work_ / "transcript.jsonl", "--interactive"};
        command.insert(command.end(), args.begin(), args.end());
        return command;
    }

    // The scratch folders of the program's conversions, kept by a failed one.
    testing_support::ScratchRoot scratch_;
    TempDir work_;
};

// The animation labels, and the name field with its initial text.
const char* const kAnimationGadgets[] = {"Animation name", "Start frame", "End frame", "[anim"};

TEST_F(InteractiveProgram, ExportsTheChosenObjectAsAPersonWould)
{
    // Made before the program starts, so that Tab has a folder to complete further on.
    std::filesystem::create_directory(work_ / "outputs");
    TmuxSession session(Umbrix({}), work_.Path());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("Object(s) to export")) << session.Screen();

    // Nothing chosen yet: OK is disabled; the animation fields are enabled.
    std::string screen = session.Screen(true);
    EXPECT_EQ(LookOf(screen, "OK"), Look::dim) << session.Screen();
    for (const char* gadget : kAnimationGadgets)
        EXPECT_EQ(LookOf(screen, gadget), Look::normal) << gadget;

    // "Export skeleton" off disables the three animation gadgets and "Keep
    // bone names"; on again enables them.
    ASSERT_TRUE(session.FocusOn("Export skeleton")) << session.Screen();
    session.Keys({"Space"});
    // The new mark in the box shows that the key has been handled and the dialog redrawn; a screen
    // captured earlier could still have the old looks.
    ASSERT_TRUE(session.WaitFor("[ ] Export skeleton")) << session.Screen();
    screen = session.Screen(true);
    for (const char* gadget : kAnimationGadgets)
        EXPECT_EQ(LookOf(screen, gadget), Look::dim) << gadget;
    EXPECT_EQ(LookOf(screen, "Keep bone names"), Look::dim);
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("[x] Export skeleton")) << session.Screen();
    EXPECT_EQ(LookOf(session.Screen(true), "Animation name"), Look::normal);

    // "Export all takes", off, is disabled: the demo document has no takes.
    EXPECT_EQ(LookOf(screen, "[ ] Export all takes"), Look::dim) << session.Screen();
    // "Write material scripts", on, is enabled only while "Include material name" is on.
    EXPECT_EQ(LookOf(screen, "[x] Write material scripts"), Look::dim) << session.Screen();
    ASSERT_TRUE(session.FocusOn("Include material name")) << session.Screen();
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("[x] Include material name")) << session.Screen();
    EXPECT_EQ(LookOf(session.Screen(true), "Write material scripts"), Look::normal);
    // Switched off again, so the export at the end runs with this option off, as it was at the
    // start.
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("[ ] Include material name")) << session.Screen();

    // The vertex options start off; "Keep hard edges" is enabled only while
    // "Export normals" is on, "Keep bone names" only with "Export skeleton".
    screen = session.Screen(true);
    // With the box in the text, one check covers both the state and the look: a checked box would
    // not be found and would count as missing.
    for (const char* box : {"[ ] Share identical vertices", "[ ] Keep hard edges", "[ ] Keep bone names"})
        EXPECT_EQ(LookOf(screen, box), Look::normal) << box;
    ASSERT_TRUE(session.FocusOn("Export normals")) << session.Screen();
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("[ ] Export normals")) << session.Screen();
    EXPECT_EQ(LookOf(session.Screen(true), "Keep hard edges"), Look::dim) << session.Screen();
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("[x] Export normals")) << session.Screen();
    EXPECT_EQ(LookOf(session.Screen(true), "Keep hard edges"), Look::normal) << session.Screen();

    // Choosing the first object in the combo box's popup enables OK.
    ASSERT_TRUE(session.FocusOn("Export all objects")) << session.Screen();
    // The combo box is reached by going back one gadget from the check box after it.
    session.Keys({"Up"});
    // "(choose)" is on the screen all along, so waiting for the text would return at once; the
    // wait has to be for its look.
    ASSERT_TRUE(session.WaitUntil([](const std::string& now) { return LookOf(now, "(choose)") == Look::reverse; }))
        << session.Screen();
    // The first Enter opens the popup, and the second takes the entry it starts on. "Body"
    // appearing shows that the popup is open.
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Body")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitUntil([](const std::string& now) { return LookOf(now, "OK") != Look::dim; }))
        << session.Screen();

    // A number outside the frame range is refused with the range.
    ASSERT_TRUE(session.FocusOn("[0 ")) << session.Screen();
    // Ctrl-U empties the field first, as typed digits would otherwise join the 0 already there.
    session.Keys({"C-u"});
    session.Type("999");
    // Leaving the field is what has the number checked.
    session.Keys({"Tab"});
    ASSERT_TRUE(session.WaitFor("Out of range: enter a number from 0 to")) << session.Screen();

    // Locate the converter: its selector offers the one the build was set up with.
    ASSERT_TRUE(session.FocusOn("Locate converter...")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Select the XML converter")) << session.Screen();
    EXPECT_NE(session.Screen().find(std::string("Path: ") + UMBRIX_OGRE_CONVERTER), std::string::npos)
        << session.Screen();
    session.Keys({"C-u"});
    session.Type(UMBRIX_OGRE_CONVERTER);
    session.Keys({"Enter"});
    // The next step looks for a label of the dialog, so the selector must have gone from the
    // screen first.
    ASSERT_TRUE(session.WaitUntil([](const std::string& now) {
        return now.find("Select the XML converter") == std::string::npos;
    })) << session.Screen();

    // OK, then the file: Tab completes the folder's name.
    ASSERT_TRUE(session.FocusOn("OK")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Save as...")) << session.Screen();
    // The prompt already holds the working folder. "outp" fits only "outputs" in it, so Tab
    // completes the name with its slash, and "model" then goes straight into that folder.
    session.Type("outp");
    session.Keys({"Tab"});
    ASSERT_TRUE(session.WaitFor("outputs/")) << session.Screen();
    session.Type("model");
    session.Keys({"Enter"});

    // Read each message box and close it, until the program ends.
    ASSERT_TRUE(session.WaitFor("Object exported successfully.")) << session.Screen();
    // The second message appears only after the first box is closed, so they are read and closed
    // one at a time.
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Skeleton exported successfully.")) << session.Screen();
    session.Keys({"Enter"});
    EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();

    // After the screen has ended, what it showed is printed.
    screen = session.Screen();
    // The three lines are sought as one text, which also checks their order.
    EXPECT_NE(screen.find("ok\nObject exported successfully.\nSkeleton exported successfully."), std::string::npos)
        << screen << testing_support::ReadFile(work_ / "transcript.jsonl");
    // One name typed without an extension gives four files: the XML of the mesh and of the
    // skeleton, and the converted form of each.
    for (const char* name : {"model.mesh.xml", "model.skeleton.xml", "model.mesh", "model.skeleton"})
        EXPECT_TRUE(FileExists(work_ / ("outputs/" + std::string(name)))) << name;
}

TEST_F(InteractiveProgram, TheHostsPreviewCheckBoxRendersASheetOfEachConvertedMesh)
{
    std::filesystem::create_directory(work_ / "outputs");
    TmuxSession session(Umbrix({}), work_.Path());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("Object(s) to export")) << session.Screen();

    // The host's check box sits below the dialog, off until checked.
    const std::string preview = "Preview: render a sheet of each converted mesh";
    ASSERT_TRUE(session.WaitFor("[ ] " + preview)) << session.Screen();
    ASSERT_TRUE(session.FocusOn(preview)) << session.Screen();
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("[x] " + preview)) << session.Screen();
    // Exporting everything changes what OK asks for: a directory, not a file name, since each
    // object gets a file of its own.
    ASSERT_TRUE(session.FocusOn("Export all objects")) << session.Screen();
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("[x] Export all objects")) << session.Screen();

    ASSERT_TRUE(session.FocusOn("Locate converter...")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Select the XML converter")) << session.Screen();
    session.Keys({"C-u"});
    session.Type(UMBRIX_OGRE_CONVERTER);
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitUntil([](const std::string& now) {
        return now.find("Select the XML converter") == std::string::npos;
    })) << session.Screen();
    ASSERT_TRUE(session.FocusOn("OK")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Select a directory...")) << session.Screen();
    // The prompt starts with a folder in it, and the path typed next is a full one, so the old
    // text has to go.
    session.Keys({"C-u"});
    session.Type(work_ / "outputs");
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("2 objects successfully exported.")) << session.Screen();
    session.Keys({"Enter"});
    EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();

    std::string screen = session.Screen();
    // The sheets are named after the objects and lie beside the meshes. Their paths are read from
    // what remains in the pane after the program has ended.
    EXPECT_NE(screen.find("Preview: " + (work_ / "outputs/Body.png")), std::string::npos) << screen;
    EXPECT_NE(screen.find("Preview: " + (work_ / "outputs/Props.png")), std::string::npos) << screen;
    EXPECT_TRUE(FileExists(work_ / "outputs/Body.png"));
    EXPECT_TRUE(FileExists(work_ / "outputs/Props.png"));
}

// The host's notes on the dialog's answers show in the terminal as on the
// command line: a check box tried while it is disabled says why ("Export
// all takes": the demo document has no takes), and a start frame past the
// end frame, which the dialog's own rule turns into the whole animation,
// is noted in the log once OK is pressed and on standard error when the
// screen has ended.
TEST_F(InteractiveProgram, SaysWhyACheckBoxIsDisabledAndWhatRangeTheDialogTookInstead)
{
    TmuxSession session(Umbrix({}), work_.Path());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("Object(s) to export")) << session.Screen();
    ASSERT_TRUE(session.FocusOn("Export all takes")) << session.Screen();
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("Refused: the gadget is disabled (the document has no takes)")) << session.Screen();
    EXPECT_NE(session.Screen().find("[ ] Export all takes"), std::string::npos) << session.Screen();

    ASSERT_TRUE(session.FocusOn("Convert XML files")) << session.Screen();
    session.Keys({"Space"});
    ASSERT_TRUE(session.WaitFor("[ ] Convert XML files")) << session.Screen();
    ASSERT_TRUE(session.FocusOn("[0 ")) << session.Screen();
    session.Keys({"C-u"});
    session.Type("20");
    session.Keys({"Tab"});
    ASSERT_TRUE(session.FocusOn("[60")) << session.Screen();
    session.Keys({"C-u"});
    session.Type("5");
    session.Keys({"Tab"});
    ASSERT_TRUE(session.FocusOn("(choose)")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Body")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.FocusOn("OK")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Save as...")) << session.Screen();
    // The log wraps it to the terminal's width.
    EXPECT_NE(session.Screen().find("the start frame 20 is at or past the end frame 5: the dialog exports the "
                                    "whole animation instead,\nframes 0 to 60"),
              std::string::npos)
        << session.Screen();
    session.Keys({"Enter"});  // the folder the prompt starts in
    ASSERT_TRUE(session.WaitFor("Object exported successfully.")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Skeleton exported successfully.")) << session.Screen();
    session.Keys({"Enter"});
    EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
    EXPECT_NE(session.Screen().find("umbrix: the start frame 20 is at or past the end frame 5"), std::string::npos)
        << session.Screen();
    EXPECT_NE(testing_support::ReadFile(work_ / "Body.skeleton.xml").find(R"(length="2")"), std::string::npos);
}

TEST_F(InteractiveProgram, EscapeCancelsTheDialog)
{
    TmuxSession session(Umbrix({}), work_.Path());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("Object(s) to export")) << session.Screen();
    session.Keys({"Escape"});
    // Cancelling has an exit status of its own, different from the 0 of a finished export.
    EXPECT_EQ(session.WaitForExit(), 1) << session.Screen();
    EXPECT_EQ(session.Screen().find("Save as..."), std::string::npos);
    // A cancelled dialog leaves no preferences behind.
    EXPECT_TRUE(std::filesystem::is_empty(work_ / "home"));
}

// "Save as..." with a folder means the object's name in it; the plug-in's
// message box about a failed conversion shows, under its text, the
// converter's own error line and where its log was kept.
TEST_F(InteractiveProgram, SaveAsWithAFolderAndTheErrorLineOfAFailedConversion)
{
    const std::string converter = work_ / "fails";
    // The error stands between two ordinary lines and is wrapped in colour sequences, so the
    // message box has to pick it out of the output and show it without them. The script ends with
    // status 3, which the box reports too.
    testing_support::WriteFile(converter, "#!/bin/sh\necho 'Reading'\n"
                                          "echo '\033[31;1mError: Material with the name M already exists.\033[0m'\n"
                                          "echo 'Unregistering'\nexit 3\n");
    std::filesystem::permissions(converter, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    // This run only stores the converter in the plug-in's home for the session below. It is
    // cancelled, so status 1 is the expected result.
    testing_support::ProgramResult locate =
        RunProgram({UMBRIX_PROGRAM, "--plugin-home", work_ / "home", "--converter", converter, "--cancel"});
    ASSERT_EQ(locate.status, 1) << locate.err;
    testing_support::WriteFile(work_ / "cube.json", R"({ "fps": 30, "length": 1, "objects": [ { "type": "polygon",
        "name": "Cube", "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]] } ] })");

    TmuxSession session(Umbrix({work_ / "cube.json"}), work_.Path());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("Object(s) to export")) << session.Screen();
    ASSERT_TRUE(session.FocusOn("(choose)")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Cube")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.FocusOn("OK")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Save as...")) << session.Screen();
    // The slash at the end shows that the prompt holds a folder and no file name.
    ASSERT_TRUE(session.WaitFor("Path: " + work_.Path() + "/")) << session.Screen();
    session.Keys({"Enter"});  // the folder the prompt starts in

    ASSERT_TRUE(session.WaitFor("Error: Material with the name M already exists.")) << session.Screen();
    // The XML is written before the converter starts, so it is there although the conversion
    // failed, and its name comes from the object.
    EXPECT_TRUE(FileExists(work_ / "Cube.mesh.xml"));
    std::string screen = session.Screen();
    EXPECT_NE(screen.find("An error occured while converting"), std::string::npos) << screen;
    EXPECT_NE(screen.find("fails exited with status 3"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Log: "), std::string::npos) << screen;
    session.Keys({"Enter"});
    EXPECT_EQ(session.WaitForExit(), 3) << session.Screen();
    EXPECT_NE(session.Screen().find("umbrix: the command ran, but the host saw 1 failure:"), std::string::npos)
        << session.Screen();
    EXPECT_EQ(scratch_.Kept().size(), 1u) << "the failed conversion's log";
}

// Locate starts with the converter remembered before and takes only a
// program that can run; a refused file is not remembered.
TEST_F(InteractiveProgram, LocateStartsWithTheRememberedConverterAndRefusesAFileThatCannotRun)
{
    const std::string remembered = work_ / "tools/convert";
    std::filesystem::create_directories(work_ / "tools");
    std::filesystem::copy_file(UMBRIX_FAKE_CONVERTER, remembered);
    testing_support::ProgramResult locate =
        RunProgram({UMBRIX_PROGRAM, "--plugin-home", work_ / "home", "--converter", remembered, "--cancel"});
    ASSERT_EQ(locate.status, 1) << locate.err;
    const std::string preferences = testing_support::ReadFile(work_ / "home/preferences.txt");
    testing_support::WriteFile(work_ / "tools/notes.txt", "not a program");

    TmuxSession session(Umbrix({}), work_.Path());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("Object(s) to export")) << session.Screen();
    ASSERT_TRUE(session.FocusOn("Locate converter...")) << session.Screen();
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Select the XML converter")) << session.Screen();
    EXPECT_NE(session.Screen().find("Path: " + remembered), std::string::npos) << session.Screen();
    // It offers OGRE's converter and Umbrix's own after it, each labelled;
    // Down puts the next into the path.
    const std::string screen = session.Screen();
    const std::size_t chosen = screen.find("> chosen before: " + remembered);
    const std::size_t ogre = screen.find("  OGRE's OgreXMLConverter: " + std::string(UMBRIX_OGRE_CONVERTER));
    const std::size_t own = screen.find("  Umbrix's own umbrix-convert (the same files, faster): ");
    EXPECT_NE(chosen, std::string::npos) << screen;
    EXPECT_TRUE(ogre != std::string::npos && ogre > chosen) << screen;
    EXPECT_TRUE(own != std::string::npos && own > ogre) << screen;
    session.Keys({"Down"});
    ASSERT_TRUE(session.WaitFor("Path: " + std::string(UMBRIX_OGRE_CONVERTER))) << session.Screen();
    session.Keys({"Down"});
    ASSERT_TRUE(session.WaitFor("Path: " + std::string(UMBRIX_CONVERT_PROGRAM))) << session.Screen();

    session.Keys({"C-u"});
    session.Type(work_ / "tools/notes.txt");
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitFor("Cannot run " + work_ / "tools/notes.txt" + ": not executable")) << session.Screen();
    EXPECT_NE(session.Screen().find("Select the XML converter"), std::string::npos) << "the selector stays open";
    session.Keys({"Escape"});
    ASSERT_TRUE(session.WaitUntil([](const std::string& now) {
        return now.find("Select the XML converter") == std::string::npos;
    })) << session.Screen();
    session.Keys({"Escape"});
    EXPECT_EQ(session.WaitForExit(), 1) << session.Screen();
    EXPECT_EQ(testing_support::ReadFile(work_ / "home/preferences.txt"), preferences);
}

TEST_F(InteractiveProgram, SaysSoWhileTheTerminalIsTooSmallAndRedrawsWhenItGrows)
{
    TmuxSession session(Umbrix({}), work_.Path());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("Object(s) to export")) << session.Screen();
    session.Resize(30, 10);
    ASSERT_TRUE(session.WaitFor("Terminal too small: need")) << session.Screen();
    // The notice replaces the dialog; no part of its heading is left on the small screen.
    EXPECT_EQ(session.Screen().find("Object(s) to export"), std::string::npos) << session.Screen();
    session.Resize(kTerminalColumns, kTerminalRows);
    // No key is sent after growing, so the change of size alone has to bring the dialog back.
    ASSERT_TRUE(session.WaitFor("Object(s) to export")) << session.Screen();
    session.Keys({"Escape"});
    EXPECT_EQ(session.WaitForExit(), 1) << session.Screen();
}

// Without --interactive, a terminal's standard error shows which object of
// export-all is being exported, and the line is gone at the end.
TEST_F(InteractiveProgram, ProgressOnATerminalNamesTheObjectBeingExported)
{
    const std::string slow = work_ / "slow";
    // The half second keeps each object's progress on the screen for many polls of 20 ms. The
    // output name is the input without ".xml", so "Second.mesh.xml" gives "Second.mesh".
    testing_support::WriteFile(slow, "#!/bin/sh\nsleep 0.5\nprintf 'binary' > \"${1%.xml}\"\n");
    std::filesystem::permissions(slow, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    testing_support::WriteFile(work_ / "two.json", R"({ "fps": 30, "length": 1, "objects": [
        { "type": "polygon", "name": "First", "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]] },
        { "type": "polygon", "name": "Second", "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]] } ] })");
    // Built by hand and not with Umbrix(), which would add --interactive.
    TmuxSession session({UMBRIX_PROGRAM, work_ / "two.json", "--all", "--converter", slow, "--plugin-home",
                         work_ / "home", "-o", work_.Path()},
                        work_.Path());
    ASSERT_TRUE(session.Started());
    // The object's status and the running conversion share one line. Waiting for the second object
    // shows that the count moves on.
    ASSERT_TRUE(session.WaitFor("Exporting 2 of 2: Second - Converting Second.mesh.xml with slow")) << session.Screen();
    EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
    // The capture includes the history, so a progress line that had scrolled away would be found
    // as well.
    EXPECT_EQ(session.Screen().find("Exporting"), std::string::npos) << session.Screen();
}

// On a terminal, an import that takes more than a second says which file
// it reads, for how long so far and against which limit. A truncated SMD
// file keeps assimp reading until the limit.
TEST_F(InteractiveProgram, ProgressOnATerminalNamesTheFileBeingImported)
{
    const std::string model = testing_support::AssimpTestModel("SMD/triangle.smd");
    if (model.empty())
        GTEST_SKIP() << "assimp-testmodels is not installed";
    testing_support::WriteFile(work_ / "triangle.smd", testing_support::ReadFile(model).substr(0, 22));
    TmuxSession session({UMBRIX_PROGRAM, work_ / "triangle.smd", "--all", "--import-timeout", "3", "-o", work_.Path()},
                        work_.Path());
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("Importing triangle.smd (1.")) << session.Screen();
    EXPECT_NE(session.Screen().find(" s of at most 3 s)"), std::string::npos) << session.Screen();
    EXPECT_EQ(session.WaitForExit(), 2) << session.Screen();
    EXPECT_NE(session.Screen().find("the import took longer than the limit of 3 s"), std::string::npos)
        << session.Screen();
}

TEST(InteractiveWithoutTerminal, SaysSoAndDoesNotRun)
{
    // The program is run directly here and not in tmux, so it has no terminal to draw on. It has
    // to stop with status 2, give the reason on standard error and print nothing else.
    testing_support::ProgramResult result = testing_support::RunUmbrix({"--interactive"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("not a terminal"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

}  // namespace
