// The host's dialogs: actions reach the dialog through its own handler, a
// disabled gadget takes none, a close during the layout returns at once,
// and closing through the window asks the dialog first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c4d.h"
#include "dialog_model.h"
#include "host_ui.h"
#include "test_support.h"

namespace {

using host::ActionResult;

// Plays the part of a person at a modal dialog and checks what the host makes of it. ArmedDialog
// lays out the gadgets and logs the calls it gets, and a test's dialogScript acts on the
// DialogModel while Open() is running. DialogRecorder collects what the host's listener is told.
// The script therefore has to be set before Open(), and the logs are compared after Open() has
// returned.
constexpr LONG kArm = 100;     // check box that enables kGo
constexpr LONG kGo = 101;      // button that closes with 1
constexpr LONG kCount = 102;   // number field 0..10
constexpr LONG kChoice = 103;  // combo box with entries 2 and 3
constexpr LONG kName = 104;    // text field
constexpr LONG kGroup = 105;   // group holding kName

// Arming enables kGo; kGo closes with 1. Records every command it gets.
class ArmedDialog : public GeModalDialog {
public:
    bool closeDuringLayout = false;
    int refuseCloses = 0;  // how many AskClose calls say no
    std::vector<LONG> commands;
    int initCalls = 0;
    int askCloseCalls = 0;

    // The order of the Add calls matters: it fixes the gadget indices that parent links refer to.
    // Counting from 0, kArm is 0, kGo 1, kCount 2, kChoice 3 and kGroup 4. The combo box entries
    // added by AddChild take no index of their own.
    Bool CreateLayout() override
    {
        SetTitle("Armed");
        // Leaves after the title is set but before a gadget is added, so the model stays empty
        // while the closing event still carries "Armed".
        if (closeDuringLayout) {
            Close(0);
            return 1;
        }
        AddCheckbox(kArm, BFH_SCALEFIT, 0, 0, "Arm");
        AddButton(kGo, BFH_SCALEFIT, 0, 0, "Go");
        AddEditNumber(kCount, 0, 50, 10);
        AddComboBox(kChoice, 0);
        AddChild(kChoice, 2, "Two");
        AddChild(kChoice, 3, "Three");
        GroupBegin(kGroup, BFH_LEFT, 2, 0, "", 0);
        AddEditText(kName, 0, 150, 10);
        GroupEnd();
        return 1;
    }
    Bool InitValues() override
    {
        ++initCalls;
        SetBool(kArm, 0);
        Enable(kGo, 0);
        // The range 0 to 10 given here is what the model later holds typed numbers to.
        SetReal(kCount, 4, 0, 10, 1, FORMAT_LONG);
        return 1;
    }
    // Logs the ID before anything else, then reads kArm afresh whichever gadget sent the command,
    // so the state of kGo follows the check box and not the event.
    Bool Command(LONG id, const BaseContainer&) override
    {
        commands.push_back(id);
        Bool armed = 0;
        GetBool(kArm, armed);
        Enable(kGo, armed);
        if (id == kGo)
            Close(1);
        return 1;
    }
    // A nonzero return refuses the close. Each refusal uses up one of refuseCloses, so with 1 the
    // first call refuses and the second agrees.
    Bool AskClose() override
    {
        ++askCloseCalls;
        if (refuseCloses > 0) {
            --refuseCloses;
            return 1;
        }
        return 0;
    }
};

// Installs itself as the host's listener when built and puts the earlier one back when destroyed,
// so recorders must be destroyed in the reverse order of their creation. Selections, launches and
// results are ignored, which keeps them out of the compared events.
class DialogRecorder : public host::EventListener {
public:
    DialogRecorder() : previous_(host::SetEventListener(this)) {}
    ~DialogRecorder() override { host::SetEventListener(previous_); }
    std::vector<std::string> events;
    void OnDialog(const std::string& title, LONG result) override
    {
        events.push_back("dialog " + title + " " + std::to_string(result));
    }
    void OnSelect(const std::string&, LONG, const std::optional<std::string>&) override {}
    void OnMessage(const std::string& text) override { events.push_back("message " + text); }
    void OnConsole(const std::string& text) override { events.push_back("console " + text); }
    void OnLaunch(const std::string&, const std::string&, bool) override {}
    void OnResult(LONG) override {}

private:
    host::EventListener* previous_;
};

// Members are destroyed in reverse order, so the dialog goes while the recorder is still
// listening.
class Dialog : public testing::Test {
protected:
    testing_support::ScriptedUi ui;
    DialogRecorder recorder;
    ArmedDialog dialog;
};

TEST_F(Dialog, ADisabledGadgetTakesNoActionUntilItIsEnabled)
{
    std::vector<ActionResult> results;
    ui.dialogScript = [&](host::DialogModel& model) {
        results.push_back(model.Press(kGo));             // disabled by InitValues
        results.push_back(model.SetChecked(kArm, true));  // enables kGo through Command
        results.push_back(model.Press(kGo));             // closes with 1
        results.push_back(model.SetChecked(kArm, false));  // the dialog is closed now
    };
    EXPECT_EQ(dialog.Open(), 1);
    EXPECT_EQ(results, (std::vector<ActionResult>{ActionResult::disabled, ActionResult::done, ActionResult::done,
                                                  ActionResult::closed}));
    // Four actions leave two commands: the press on the disabled kGo and the change after the
    // close never reached Command.
    EXPECT_EQ(dialog.commands, (std::vector<LONG>{kArm, kGo}));
    // Close(1) called from Command ends the dialog without consulting AskClose.
    EXPECT_EQ(dialog.askCloseCalls, 0);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"dialog Armed 1"});
}

TEST_F(Dialog, ActionsAreCheckedForGadgetKindRangeAndEntries)
{
    ui.dialogScript = [&](host::DialogModel& model) {
        EXPECT_EQ(model.Press(999), ActionResult::noSuchGadget);
        EXPECT_EQ(model.Press(kArm), ActionResult::wrongKind);
        // InitValues set the maximum to 10, so 11 is just outside and 10 itself is still taken.
        EXPECT_EQ(model.TypeNumber(kCount, 11), ActionResult::outOfRange);
        EXPECT_EQ(model.TypeNumber(kCount, 10), ActionResult::done);
        // Entries are chosen by their ID and not by position: 1 would be a valid position in a
        // list of two, but the IDs are 2 and 3.
        EXPECT_EQ(model.ChooseEntry(kChoice, 1), ActionResult::outOfRange);
        EXPECT_EQ(model.ChooseEntry(kChoice, 3), ActionResult::done);
        EXPECT_EQ(model.TypeText(kName, "walk"), ActionResult::done);
        // A parent of -1 marks a gadget outside any group.
        EXPECT_EQ(model.Find(kGo)->parent, -1);
        EXPECT_EQ(model.Find(kName)->parent, 4) << "NAME sits in GROUP, the fifth gadget";
        dialog.Enable(kGroup, 0);  // a disabled group disables what it holds
        EXPECT_EQ(model.TypeText(kName, "run"), ActionResult::disabled);
    };
    // The script never closes the dialog, so Open() ends with 0. The values typed into it can
    // still be read afterwards.
    EXPECT_EQ(dialog.Open(), 0);
    Real count = 0;
    LONG choice = 0;
    String name;
    EXPECT_TRUE(dialog.GetReal(kCount, count));
    EXPECT_EQ(count, 10);
    EXPECT_TRUE(dialog.GetLong(kChoice, choice));
    EXPECT_EQ(choice, 3);
    EXPECT_TRUE(dialog.GetString(kName, name));
    // The refused "run" has not replaced the earlier text.
    EXPECT_EQ(name, String("walk"));
    Bool flag = 0;
    EXPECT_FALSE(dialog.GetBool(999, flag)) << "unknown ID";
    EXPECT_FALSE(dialog.GetBool(kCount, flag)) << "not a check box";
    // Only the three accepted actions are logged. Refused ones send no command, and neither does
    // the script's own call to Enable.
    EXPECT_EQ(dialog.commands, (std::vector<LONG>{kCount, kChoice, kName}));
}

TEST_F(Dialog, ACloseDuringTheLayoutReturnsAtOnce)
{
    dialog.closeDuringLayout = true;
    bool asked = false;
    // Turns true only if the script is run at all, which a dialog closed in its layout must not
    // reach.
    ui.dialogScript = [&](host::DialogModel&) { asked = true; };
    EXPECT_EQ(dialog.Open(), 0);
    EXPECT_FALSE(asked);
    EXPECT_EQ(dialog.initCalls, 0);
    EXPECT_TRUE(dialog.HostModel().Gadgets().empty());
    EXPECT_EQ(recorder.events, std::vector<std::string>{"dialog Armed 0"});
}

TEST_F(Dialog, ClosingThroughTheWindowAsksTheDialogFirst)
{
    dialog.refuseCloses = 1;
    ui.dialogScript = [&](host::DialogModel& model) {
        EXPECT_EQ(model.CloseWindow(), ActionResult::refused);
        EXPECT_TRUE(model.IsOpen());
        EXPECT_EQ(model.CloseWindow(), ActionResult::done);
        EXPECT_FALSE(model.IsOpen());
    };
    EXPECT_EQ(dialog.Open(), 0);
    // One call for each CloseWindow. Open() does not ask again once the window is closed.
    EXPECT_EQ(dialog.askCloseCalls, 2);
}

TEST_F(Dialog, ADialogLeftOpenClosesThroughItsWindowEvenWhenItRefuses)
{
    ui.dialogScript = [&](host::DialogModel& model) { model.SetChecked(kArm, true); };
    EXPECT_EQ(dialog.Open(), 0);
    // The script returned with the dialog open, so the host closed it and asked once on the way.
    EXPECT_EQ(dialog.askCloseCalls, 1);

    // A second dialog is needed because the fixture's own has already counted one AskClose call.
    ArmedDialog stubborn;
    stubborn.refuseCloses = 1000;
    ui.dialogScript = nullptr;
    EXPECT_EQ(stubborn.Open(), 0) << "the host does not wait for ever";
    // With 1000 refusals in store, a host that kept asking would show a far higher count.
    EXPECT_EQ(stubborn.askCloseCalls, 1);
}

TEST_F(Dialog, MessagesAndConsoleLinesReachTheListenerAndThePerson)
{
    MessageDialog("Hello");
    GePrint("ok");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Hello"});
    EXPECT_EQ(ui.console, std::vector<std::string>{"ok"});
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"message Hello", "console ok"}));
}

}  // namespace
