// The console window that Windows makes for habakazu.exe alone when Explorer starts it (a
// double-click, a file dropped on its icon, "Send to"): it closes when the program ends, so the
// report would be gone at once. Used by main_windows.cpp: asked before the run, held after it.
#pragma once

namespace habakazu {

// Whether the console was made for this run alone and nothing is redirected; false anywhere else
// (cmd, PowerShell, a pipe, a script).
bool in_own_console();

// Says on the console that a key closes it, and waits for one.
void wait_for_key();

}  // namespace habakazu
