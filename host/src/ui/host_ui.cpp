// The host's current UI and event listener, the UI used when nobody
// answers (dialogs close through their window, selectors are cancelled,
// messages and console lines go to standard output), and the record of the
// failures the host saw.
#include "host_ui.h"

#include <cstdio>
#include <utility>

#include "memory/no_throw.h"

namespace host {
namespace {

void PrintLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class UnattendedUi : public HostUi {
public:
    void RunDialog(DialogModel&) override {}
    std::optional<std::string> SelectFile(const std::string&, LONG, const std::string&) override
    {
        return std::nullopt;
    }
    void ShowMessage(const std::string& text) override { PrintLine(text); }
    void ShowConsole(const std::string& line) override { PrintLine(line); }
};

UnattendedUi unattendedUi;
HostUi* currentUi = nullptr;
EventListener* currentListener = nullptr;
std::vector<HostFailure> noted;
std::uint64_t messagesShown = 0;
std::string lastMessage;

}  // namespace

void HostUi::Note(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

HostUi* SetHostUi(HostUi* ui)
{
    HostUi* previous = currentUi;
    currentUi = ui;
    return previous;
}

HostUi& GetHostUi()
{
    return currentUi != nullptr ? *currentUi : unattendedUi;
}

EventListener* SetEventListener(EventListener* listener)
{
    EventListener* previous = currentListener;
    currentListener = listener;
    return previous;
}

EventListener* GetEventListener()
{
    return currentListener;
}

void CountMessage(const std::string& text)
{
    ++messagesShown;
    WithoutThrowing([&] { lastMessage = text; });
}

std::uint64_t MessagesShown()
{
    return messagesShown;
}

const std::string& LastMessage()
{
    return lastMessage;
}

void NoteFailure(const HostFailure& failure)
{
    noted.push_back(failure);
    GetHostUi().Failure(failure);
    if (currentListener != nullptr)
        currentListener->OnFailure(failure);
}

std::vector<HostFailure> TakeFailures()
{
    return std::exchange(noted, {});
}

}  // namespace host
