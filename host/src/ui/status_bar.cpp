// The host's status bar: its text and bar, shown by the host's UI; a new
// text is a host event of its own.
#include <algorithm>
#include <string>

#include "c4d_status.h"
#include "host_ui.h"

namespace {

constexpr LONG kNoBar = -1;
constexpr LONG kFullBar = 100;

std::string statusText;
LONG statusPercent = kNoBar;

void Show()
{
    host::GetHostUi().Status(statusText, statusPercent);
}

}  // namespace

void StatusSetText(const String& text)
{
    statusText = text.Utf8();
    Show();
    if (host::EventListener* listener = host::GetEventListener())
        listener->OnStatus(statusText);
}

void StatusSetBar(LONG percent)
{
    LONG clamped = std::clamp<LONG>(percent, 0, kFullBar);
    if (clamped == statusPercent)
        return;
    statusPercent = clamped;
    Show();
}

void StatusClear()
{
    statusText.clear();
    statusPercent = kNoBar;
    Show();
}
