// The break request: the one flag that asks the running command to stop.
// Ctrl-C sets it (signal_handling.h); the plug-in polls it through
// GeTestBreak, the host's files and launcher at their own checks.
#pragma once

namespace host {

// Set by Ctrl-C (or RequestBreak), kept until ClearBreak.
bool BreakRequested();
void RequestBreak();
void ClearBreak();

}  // namespace host
