// The host's status bar: texts and bars reach the host's UI, each new text
// is a host event, and a bar change is not.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "c4d_status.h"
#include "host_ui.h"
#include "test_support.h"

namespace {

// Records what the status functions send to two receivers: this UI gets each shown state as text
// and percent, and the event listener gets texts alone. The test makes both receivers, runs one
// sequence of status calls and compares the two records, so a call that reaches only one of them
// shows up.
class StatusUi : public testing_support::ScriptedUi {
public:
    std::vector<std::pair<std::string, LONG>> shown;
    void Status(const std::string& text, LONG percent) override { shown.emplace_back(text, percent); }
};

class StatusRecorder : public host::EventListener {
public:
    // Installs itself and keeps the listener it replaced, which the destructor puts back.
    // Recorders must therefore end in the reverse order of their making.
    StatusRecorder() : previous_(host::SetEventListener(this)) {}
    ~StatusRecorder() override { host::SetEventListener(previous_); }
    std::vector<std::string> texts;

    void OnDialog(const std::string&, LONG) override {}
    void OnSelect(const std::string&, LONG, const std::optional<std::string>&) override {}
    void OnMessage(const std::string&) override {}
    void OnConsole(const std::string&) override {}
    void OnLaunch(const std::string&, const std::string&, bool) override {}
    void OnResult(LONG) override {}
    void OnStatus(const std::string& text) override { texts.push_back(text); }

private:
    // Declared after texts, so the list is already constructed when the initializer of this member
    // registers the recorder.
    host::EventListener* previous_;
};

TEST(StatusBarTest, TextAndBarReachTheUiAndEachTextIsAnEvent)
{
    StatusUi ui;
    // Made after the UI and so destroyed before it.
    StatusRecorder recorder;
    StatusSetText(String("Exporting 1 of 2: Body"));
    StatusSetBar(40);
    StatusSetBar(40);   // no change, nothing shown
    // Shown as 100, the top of the range.
    StatusSetBar(250);  // clamped
    // A new text keeps the bar where it was, at 100.
    StatusSetText(String("Exporting 2 of 2: Props"));
    StatusClear();
    using Shown = std::vector<std::pair<std::string, LONG>>;
    // Six calls give five entries, as the repeated 40 is dropped. A percent of -1 stands for no
    // bar, both before the first one is set and after clearing.
    EXPECT_EQ(ui.shown, (Shown{{"Exporting 1 of 2: Body", -1},
                               {"Exporting 1 of 2: Body", 40},
                               {"Exporting 1 of 2: Body", 100},
                               {"Exporting 2 of 2: Props", 100},
                               {"", -1}}));
    // Clearing reaches the UI as an empty text but is not an event.
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Exporting 1 of 2: Body", "Exporting 2 of 2: Props"}));
}

}  // namespace
