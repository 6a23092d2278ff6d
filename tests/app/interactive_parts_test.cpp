// The interactive terminal's pieces that need no terminal: the dialog's
// layout, path completion and checks, text wrapping, number parsing, line
// editing and the progress line.
#include <curses.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "c4d_gui.h"
#include "default_target.h"
#include "dialog_layout.h"
#include "dialog_model.h"
#include "dialog_view.h"
#include "line_editor.h"
#include "message_box.h"
#include "offered_converters.h"
#include "path_completion.h"
#include "path_prompt.h"
#include "progress_line.h"
#include "test_support.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Sets only the fields every gadget here needs and leaves the rest at the defaults of Gadget.
// Callers fill in columns, width, range or entries on the returned copy before adding it to a
// model.
host::Gadget MakeGadget(host::GadgetKind kind, LONG id, LONG flags, const std::string& text)
{
    host::Gadget gadget;
    gadget.kind = kind;
    gadget.id = id;
    gadget.flags = flags;
    gadget.text = text;
    return gadget;
}

// A placed gadget carries an index into the model's gadget list, not an id, so the model must be
// the one the layout was made from. The result refers into the layout, which has to outlive it. An
// unknown id throws, which fails the test at once instead of comparing against a wrong gadget.
const app::PlacedGadget& PlacedById(const host::DialogModel& model, const app::DialogLayout& layout, LONG id)
{
    for (const app::PlacedGadget& placed : layout.placed)
        if (model.Gadgets()[static_cast<std::size_t>(placed.index)].id == id)
            return placed;
    throw std::runtime_error("no gadget " + std::to_string(id));
}

// A label with a field beside it, a full-width separator and two buttons
// that share a stretched row, as dialogs commonly lay them out.
class DialogLayoutTest : public ::testing::Test {
protected:
    // BeginGroup and EndGroup bracket the members, so the order of calls is the order of the rows:
    // check box, label with field, separator, buttons, footer. The tests look the gadgets up by
    // the ids given here, and the separator is the one added with id 0.
    void SetUp() override
    {
        host::DialogModel& model = dialog_.HostModel();
        model.SetTitle("A rather long dialog title");
        model.Add(MakeGadget(host::GadgetKind::checkBox, 1, BFH_SCALEFIT, "Check"));
        host::Gadget pair = MakeGadget(host::GadgetKind::group, 2, BFH_LEFT, "");
        pair.columns = 2;
        model.BeginGroup(pair);
        model.Add(MakeGadget(host::GadgetKind::staticText, 3, BFH_LEFT, "Label "));
        host::Gadget field = MakeGadget(host::GadgetKind::editNumber, 4, 0, "");
        field.width = 50;
        field.maximum = 90;
        field.format = FORMAT_LONG;
        model.Add(field);
        model.EndGroup();
        model.Add(MakeGadget(host::GadgetKind::separator, 0, BFH_FIT, ""));
        host::Gadget buttons = MakeGadget(host::GadgetKind::group, 5, BFH_SCALEFIT, "");
        buttons.columns = 2;
        model.BeginGroup(buttons);
        model.Add(MakeGadget(host::GadgetKind::button, 6, BFH_SCALEFIT, "OK"));
        model.Add(MakeGadget(host::GadgetKind::button, 7, BFH_SCALEFIT, "Cancel"));
        model.EndGroup();
        model.Add(MakeGadget(host::GadgetKind::staticText, 8, BFH_CENTER, "footer"));
    }

    GeModalDialog dialog_;
};

TEST_F(DialogLayoutTest, PlacesGroupMembersSideBySideAndStretchesWhatFills)
{
    const host::DialogModel& model = dialog_.HostModel();
    app::DialogLayout layout = app::LayOutDialog(model);

    // The title is the widest part here; every row is one line.
    EXPECT_EQ(layout.width, static_cast<int>(model.Title().size()) + 2);
    // The five rows are the check box, the pair, the separator, the buttons and the footer. A
    // group takes no row of its own, and its two columns put both members on one.
    EXPECT_EQ(layout.height, 5);

    const app::PlacedGadget& label = PlacedById(model, layout, 3);
    const app::PlacedGadget& field = PlacedById(model, layout, 4);
    EXPECT_EQ(label.row, 1);
    EXPECT_EQ(field.row, 1);
    EXPECT_EQ(label.column, 0);
    // The field starts right after the label's own width and the gap, since the pair's group is
    // only left-aligned and is not stretched over the dialog.
    EXPECT_EQ(field.column, label.width + app::kColumnGap);
    // 50 host units give 6 columns inside the brackets, then " 0..90".
    EXPECT_EQ(field.width, 8 + 1 + 5);

    EXPECT_EQ(PlacedById(model, layout, 0).width, layout.width);
    const app::PlacedGadget& ok = PlacedById(model, layout, 6);
    const app::PlacedGadget& cancel = PlacedById(model, layout, 7);
    EXPECT_EQ(ok.row, 3);
    EXPECT_EQ(cancel.row, 3);
    EXPECT_EQ(ok.column, 0);
    EXPECT_EQ(cancel.column + cancel.width, layout.width);
    // The buttons and the gap between them fill the row exactly. Only the sum is pinned, not an
    // equal split, so a spare column may go to either button.
    EXPECT_EQ(ok.width + app::kColumnGap + cancel.width, layout.width);

    const app::PlacedGadget& footer = PlacedById(model, layout, 8);
    EXPECT_EQ(footer.row, 4);
    // The 6 is the length of "footer". The title has 26 characters, so the width is 28 and the
    // footer starts at column (28 - 6) / 2 = 11.
    EXPECT_EQ(footer.column, (layout.width - 6) / 2);
}

TEST_F(DialogLayoutTest, FieldsShowTheirValueAndRange)
{
    const host::Gadget* field = dialog_.HostModel().Find(4);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(app::RangeText(*field), "0..90");
    // The integer format cuts the fraction off and does not round: 12.75 shows as 12, not 13.
    EXPECT_EQ(app::NumberText(*field, 12.75), "12");
    // Find hands out a pointer to const, so the format is changed on a copy and the model stays as
    // it was.
    host::Gadget real = *field;
    real.format = FORMAT_REAL;
    EXPECT_EQ(app::NumberText(real, 12.75), "12.75");

    host::Gadget combo = MakeGadget(host::GadgetKind::comboBox, 9, 0, "");
    combo.entries = {{2, "Cube"}, {3, "Group"}};
    // Before a value is set, comboValue matches neither entry, and the placeholder stands in for a
    // name.
    EXPECT_EQ(app::ComboText(combo), app::kComboPlaceholder);
    // The value is an entry's id, not its position: 3 picks "Group" although the list has only two
    // entries.
    combo.comboValue = 3;
    EXPECT_EQ(app::ComboText(combo), "Group");
}

TEST(ParseNumber, TakesWhatAPersonTypesAndRefusesTheRest)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Blanks around the number and one leading sign are accepted, but the whole text must be a
    // number, so "12x" fails. The words "nan" and "inf" are refused, and so is "1e999", which is
    // beyond the range of a double: an accepted value is finite.
    const Case cases[] = {
        {"12", true, 12},  {" -3.5 ", true, -3.5}, {"+4", true, 4},   {"", false, 0},     {"  ", false, 0},
        {"12x", false, 0}, {"+-3", false, 0}, {"abc", false, 0},      {"nan", false, 0}, {"inf", false, 0}, {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        double value = 0;
        EXPECT_EQ(app::ParseNumber(c.text, &value), c.ok) << '"' << c.text << '"';
        // The value is compared only after success; what a refused text leaves in it is not
        // pinned.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

class PathCompletionTest : public ::testing::Test {
protected:
    // The names are picked for their prefixes: "alpha.txt" and "alpine" share "alp", "beta" is
    // alone with its letter, and ".hidden" tests dot files. The folder is made before the file
    // that goes into it.
    void SetUp() override
    {
        std::filesystem::create_directory(dir_ / "alpine");
        WriteFile(dir_ / "alpha.txt", "");
        WriteFile(dir_ / "beta", "");
        WriteFile(dir_ / ".hidden", "");
        WriteFile(dir_ / "alpine/tool", "#!/bin/sh\n");
        // The add option keeps the read and write bits already there; without it the file's
        // permissions would be replaced by the execute bit alone.
        std::filesystem::permissions(dir_ / "alpine/tool", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    // Joins as plain text, so a trailing slash or a "./" reaches the code under test just as
    // typed, and an empty name gives the folder with its slash.
    std::string In(const std::string& name) const { return dir_.Path() + "/" + name; }

    TempDir dir_;
};

TEST_F(PathCompletionTest, CompletesToTheCommonPrefixAndListsWhatIsAmbiguous)
{
    struct Case {
        std::string input;
        bool directoriesOnly;
        std::string text;
        std::vector<std::string> candidates;
        bool matched;
    };
    // Two matches extend the text to what they share, "al" to "alp", and are listed; a single
    // match is filled in and leaves the list empty. A folder gets a slash so that typing can go on
    // inside it. With directories only, "beta" does not count, so "b" stays as it is and is
    // unmatched. Dot files appear only once the dot is typed.
    const Case cases[] = {
        {"al", false, "alp", {"alpha.txt", "alpine/"}, true},
        {"alpi", false, "alpine/", {}, true},
        {"b", false, "beta", {}, true},
        {"al", true, "alpine/", {}, true},
        {"b", true, "b", {}, false},
        {"z", false, "z", {}, false},
        {"", false, "", {"alpha.txt", "alpine/", "beta"}, true},
        {".h", false, ".hidden", {}, true},
    };
    for (const Case& c : cases) {
        app::Completion completion = app::CompletePath(In(c.input), c.directoriesOnly);
        EXPECT_EQ(completion.text, In(c.text)) << c.input;
        EXPECT_EQ(completion.candidates, c.candidates) << c.input;
        EXPECT_EQ(completion.matched, c.matched) << c.input;
    }
    EXPECT_FALSE(app::CompletePath(In("missing/x"), false).matched);
}

TEST_F(PathCompletionTest, ChecksTheChoiceAgainstTheSelectorsMode)
{
    struct Case {
        std::string input;
        LONG mode;
        std::string chosen;  // empty: refused
        std::string problem;
    };
    // A chosen path comes back normalised: "alpine/" loses its slash and "alpine/./model" its dot.
    // Saving accepts a file that does not exist yet, but its folder must. A program must exist, be
    // no folder and have its execute bit set, which only "alpine/tool" does here.
    const Case cases[] = {
        {"alpine/", app::kSelectDirectory, "alpine", ""},
        {"alpha.txt", app::kSelectDirectory, "", "Not a directory"},
        {"alpha.txt", app::kSelectOpen, "alpha.txt", ""},
        {"gamma", app::kSelectOpen, "", "No such file"},
        {"alpine", app::kSelectOpen, "", "Is a directory"},
        {"model", app::kSelectSave, "model", ""},
        {"alpine/./model", app::kSelectSave, "alpine/model", ""},
        {"alpine", app::kSelectSave, "", "Is a directory"},
        {"nowhere/model", app::kSelectSave, "", "No such directory"},
        // A path ending in '/' names a folder, which must be there.
        {"nowhere/", app::kSelectSave, "", "No such directory"},
        {"alpha.txt/", app::kSelectSave, "", "Not a directory"},
        {"nowhere/", app::kSelectOpen, "", "No such directory"},
        {"alpine/tool", app::kSelectProgram, "alpine/tool", ""},
        {"alpha.txt", app::kSelectProgram, "", "not executable"},
        {"gamma", app::kSelectProgram, "", "No such file"},
        {"alpine", app::kSelectProgram, "", "Is a directory"},
    };
    for (const Case& c : cases) {
        std::string problem;
        std::optional<std::string> chosen = app::CheckSelection(In(c.input), c.mode, &problem);
        if (c.chosen.empty()) {
            EXPECT_FALSE(chosen) << c.input;
            // Searches for the expected words inside the message, so the message may say more,
            // such as the path.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.input << ": " << problem;
        } else {
            // On an unexpected refusal value_or puts the reason into the compared text, so the
            // failure output shows why.
            EXPECT_EQ(chosen.value_or("(refused: " + problem + ")"), In(c.chosen)) << c.input;
        }
    }
    std::string problem;
    // Passed without In(), which would turn the empty text into the path of the folder itself.
    EXPECT_FALSE(app::CheckSelection("", app::kSelectSave, &problem));
    EXPECT_FALSE(problem.empty());
}

TEST(InitialPath, StartsWithTheRememberedNameThenTheOfferedConverterThenTheFolder)
{
    EXPECT_EQ(app::InitialPath(app::kConverterSelectorTitle, "/opt/ogre/OgreXMLConverter"),
              "/opt/ogre/OgreXMLConverter");
    // The converter is offered only where it is installed, so this check depends on the machine.
    if (std::filesystem::exists(UMBRIX_OGRE_CONVERTER)) {
        EXPECT_EQ(app::InitialPath(app::kConverterSelectorTitle, ""), UMBRIX_OGRE_CONVERTER);
    }
    // The slash at the end lets completion list the folder's contents straight away.
    EXPECT_EQ(app::InitialPath("Save as...", ""), std::filesystem::current_path().string() + "/");
}

// The converter chosen before first, then OGRE's, then Umbrix's own beside
// the program (the tests lie beside umbrix-convert), each once and labelled.
TEST(OfferedConverters, TheRememberedOneFirstThenOgresThenUmbrixsOwn)
{
    // Each expected list below contains OGRE's converter, so none of them can hold without it.
    if (!std::filesystem::exists(UMBRIX_OGRE_CONVERTER))
        GTEST_SKIP() << UMBRIX_OGRE_CONVERTER << " is not installed";
    const std::string own = UMBRIX_CONVERT_PROGRAM;
    const std::string ogre = UMBRIX_OGRE_CONVERTER;
    const struct {
        const char* what;
        std::string remembered;
        std::vector<std::pair<std::string, std::string>> offered;  // path, label
    } cases[] = {
        {"none remembered", "",
         {{ogre, "OGRE's OgreXMLConverter"}, {own, "Umbrix's own umbrix-convert (the same files, faster)"}}},
        {"another remembered", "/opt/tools/convert",
         {{"/opt/tools/convert", "chosen before"},
          {ogre, "OGRE's OgreXMLConverter"},
          {own, "Umbrix's own umbrix-convert (the same files, faster)"}}},
        {"Umbrix's own remembered", own,
         {{own, "Umbrix's own umbrix-convert (the same files, faster), chosen before"},
          {ogre, "OGRE's OgreXMLConverter"}}},
    };
    // Comparing whole lists of pairs checks order, labels and the absence of duplicates at once.
    // In the last case the remembered program is also Umbrix's own: it moves to the front, appears
    // once and carries both notes in its label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> offered;
        for (const app::OfferedConverter& one : app::OfferedConverters(c.remembered))
            offered.emplace_back(one.path, one.label);
        EXPECT_EQ(offered, c.offered);
    }
}

TEST(FindOnPath, FindsOnlyExecutablesInThePathsFolders)
{
    TempDir dir;
    WriteFile(dir / "tool", "#!/bin/sh\n");
    WriteFile(dir / "plain", "");
    std::filesystem::permissions(dir / "tool", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    // A missing folder and an empty entry, the gap between the two colons, come first, so the
    // search has to get past both to reach the real folder.
    testing_support::SearchPath searched("/nonexistent::" + dir.Path());
    EXPECT_EQ(app::FindOnPath("tool"), dir / "tool");
    // The file is there but has no execute bit, and gives the same empty result as an absent one.
    EXPECT_EQ(app::FindOnPath("plain"), "");
    EXPECT_EQ(app::FindOnPath("absent"), "");
}

TEST(WrapText, KeepsLinesAndWrapsLongOnesAtBlanks)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(app::WrapText("one\ntwo", 10), (Lines{"one", "two"}));
    // Empty lines are kept, and a newline at the end opens one more empty line.
    EXPECT_EQ(app::WrapText("a\n\nb\n", 10), (Lines{"a", "", "b", ""}));
    // A third word would make 15 characters, so the line breaks after "the quick", and the blank
    // at the break is dropped.
    EXPECT_EQ(app::WrapText("the quick brown fox", 10), (Lines{"the quick", "brown fox"}));
    // A word longer than the width has no blank to break at and is cut hard, here into 5, 5 and 2
    // characters.
    EXPECT_EQ(app::WrapText("abcdefghijkl", 5), (Lines{"abcde", "fghij", "kl"}));
    EXPECT_EQ(app::WrapText("", 5), (Lines{""}));
}

TEST(LineEditor, EditsAtTheCaretAndScrollsToKeepItVisible)
{
    app::LineEditor editor("anim");
    // The caret starts behind "anim". Two steps left put it before the "i"; the X goes in and the
    // first backspace takes it out again, the second removes the "n" and delete removes the "i".
    // That leaves "am", which then gets "_" in front and "!" behind.
    for (int key : std::initializer_list<int>{KEY_LEFT, KEY_LEFT, 'X', KEY_BACKSPACE, KEY_BACKSPACE, KEY_DC, KEY_HOME, '_', KEY_END, '!'})
        EXPECT_TRUE(editor.HandleKey(key)) << key;
    EXPECT_EQ(editor.Text(), "_am!");
    EXPECT_EQ(editor.Caret(), 4u);
    // False tells the caller that the key was not used, so it can give function keys and Tab a
    // meaning of its own.
    EXPECT_FALSE(editor.HandleKey(KEY_F(1)));
    EXPECT_FALSE(editor.HandleKey('\t'));

    editor.Reset("0123456789");
    std::size_t caret = 0;
    // With the caret behind the last character, one of the four cells is kept for it, so only
    // three digits show.
    EXPECT_EQ(editor.Visible(4, &caret), "789");
    EXPECT_EQ(caret, 3u);
    editor.HandleKey(KEY_HOME);
    EXPECT_EQ(editor.Visible(4, &caret), "0123");
    EXPECT_EQ(caret, 0u);
    // The caret stands at the start here, so an empty result shows that the whole line goes, not
    // just the part before the caret.
    editor.HandleKey(21);  // Ctrl-U
    EXPECT_EQ(editor.Text(), "");
}

TEST(ProgressText, NamesTheFileAndCountsReadably)
{
    EXPECT_EQ(app::ByteCountText(0), "0 bytes");
    EXPECT_EQ(app::ByteCountText(1), "1 byte");
    EXPECT_EQ(app::ByteCountText(1023), "1023 bytes");
    // Units step by 1024: 1536 / 1024 is 1.5, while 1023 is still counted in bytes.
    EXPECT_EQ(app::ByteCountText(1536), "1.5 KiB");
    EXPECT_EQ(app::ByteCountText(5ull << 20), "5.0 MiB");
    EXPECT_EQ(app::ByteCountText(3ull << 30), "3.0 GiB");
    EXPECT_EQ(app::FileProgressText("/out/Body.mesh.xml", 2048), "Writing Body.mesh.xml (2.0 KiB)");
    // Both paths are cut down to their file names. 2.25 is exact in binary, and printing one
    // decimal rounds such a tie to the even digit, hence 2.2 and not 2.3.
    EXPECT_EQ(app::ProgramProgressText("/usr/bin/OgreXMLConverter", "/out/Body.mesh.xml", 2.25),
              "Converting Body.mesh.xml with OgreXMLConverter (2.2 s)");
}

// What a ProgressLine wrote.
class ProgressLineTest : public ::testing::Test {
protected:
    // The memory stream allocates buffer_ itself and brings the pointer and the size up to date
    // only on a flush or close.
    void SetUp() override { out_ = open_memstream(&buffer_, &size_); }
    void TearDown() override
    {
        // Closing comes before freeing, because fclose still writes to the buffer and may move it.
        // The buffer then belongs to the caller.
        if (out_ != nullptr)
            fclose(out_);
        free(buffer_);
    }
    // Returns all output since SetUp, not just the latest, so tests remember an earlier length to
    // look at what was added. The flush must come first, or buffer_ and size_ would be stale.
    std::string Written()
    {
        fflush(out_);
        return std::string(buffer_, size_);
    }

    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    FILE* out_ = nullptr;
};

TEST_F(ProgressLineTest, RedrawsOneLineThrottledAndClearsItWhenDone)
{
    {
        app::ProgressLine line(out_);
        line.File("/out/a.mesh.xml", 10, false);
        EXPECT_EQ(Written(), "\rWriting a.mesh.xml (10 bytes)\033[K");
        for (int i = 0; i < 1000; ++i)
            line.File("/out/a.mesh.xml", static_cast<std::uint64_t>(i), false);
        std::string written = Written();
        std::size_t draws = 0;
        // Counts the draws by their first word. The first draw, made before the loop, is included.
        for (std::size_t at = written.find("Writing"); at != std::string::npos; at = written.find("Writing", at + 1))
            ++draws;
        EXPECT_LT(draws, 10u) << "not throttled";
        line.File("/out/a.mesh.xml", 1000, true);
        // The text from the old length on is what the finished file added: a return to the line's
        // start and the sequence that erases to its end, four bytes together.
        EXPECT_EQ(Written().substr(written.size()), "\r\033[K");
        line.Clear();  // nothing shown: nothing to clear
        EXPECT_EQ(Written().size(), written.size() + 4);
    }
}

TEST_F(ProgressLineTest, ShowsTheStatusWithItsBarAndTheActivityAfterIt)
{
    app::ProgressState state;
    EXPECT_EQ(state.Text(), "");
    // A percentage of -1 means there is no bar, so no number is shown.
    state.SetStatus("Exporting 12 of 3000: Body", -1);
    EXPECT_EQ(state.Text(), "Exporting 12 of 3000: Body");
    state.SetStatus("Exporting 12 of 3000: Body", 40);
    state.SetActivity("Writing Body.mesh.xml (3.0 MiB)");
    EXPECT_EQ(state.Text(), "Exporting 12 of 3000: Body (40%) - Writing Body.mesh.xml (3.0 MiB)");
    // An empty status hides its percentage too, and the activity stands alone without the dash.
    state.SetStatus("", 40);
    EXPECT_EQ(state.Text(), "Writing Body.mesh.xml (3.0 MiB)");

    // On the line: a file's end redraws the status at once; clearing the
    // status clears the line.
    app::ProgressLine line(out_);
    line.Status("Exporting 1 of 2: Body", -1);
    line.File("/out/Body.mesh.xml", 10, false);  // throttled
    line.File("/out/Body.mesh.xml", 20, true);
    line.Status("", -1);
    // Four calls give three writes: the status, its redraw without the finished file, and the
    // erasing. The unfinished file leaves no trace, since it came too soon after the status.
    EXPECT_EQ(Written(), "\rExporting 1 of 2: Body\033[K\rExporting 1 of 2: Body\033[K\r\033[K");
}

TEST_F(ProgressLineTest, NeverWrapsALongLine)
{
    app::ProgressLine line(out_);
    // The name alone is over 200 characters, so the text must be cut. The 83 bytes expected below
    // are the carriage return, 79 visible characters and the three bytes that erase the rest of
    // the line.
    line.Program("/usr/bin/OgreXMLConverter", "/out/" + std::string(200, 'x') + ".mesh.xml", 1, false);
    std::string written = Written();
    ASSERT_GE(written.size(), 4u);
    // The stream is no terminal: 80 columns are assumed, one kept free.
    EXPECT_EQ(written.size(), 1 + 79 + 3);
}

// The default single-object target is the object's name in the folder, by
// the rule the plug-in names its files by: a Latin-1 name gets U+FFFD, as
// the skeleton link inside the mesh file names it, so OGRE finds the
// skeleton beside the mesh.
TEST(DefaultTarget, IsTheObjectsNameAsThePlugInNamesItsFiles)
{
    struct Case {
        const char* folder;
        const char* object;
        const char* target;
    };
    // A slash ending the folder is not doubled. A slash in the name becomes "_", and ".." gets one
    // in front, so a name cannot lead out of the folder. The lone byte E9 is not valid UTF-8 and
    // becomes U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {"out", "Body", "out/Body"},
        {"out/", "a/b", "out/a_b"},
        {"out", "..", "out/_.."},
        {"out", "Latin-1 caf\xe9", "out/Latin-1 caf\xef\xbf\xbd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::DefaultTargetFile(c.folder, c.object), c.target) << c.object;
    // Cut to fit as the plug-in cuts its files' names, in whole characters.
    std::string wide;
    for (int i = 0; i < 100; ++i)
        wide += "\xE7\xAB\x8B";  // 300 bytes
    EXPECT_EQ(app::DefaultTargetFile("out", std::string(300, 'x')), "out/" + std::string(241, 'x'));
    // The limit is 241 bytes, as the line above shows. Eighty characters of three bytes make 240;
    // one more would need 243, so the cut falls a byte short of the limit.
    EXPECT_EQ(app::DefaultTargetFile("out", wide), "out/" + wide.substr(0, 240));
}

}  // namespace
