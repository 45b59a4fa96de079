// The console window that Windows makes for habakazu.exe alone when Explorer starts it (a
// double-click, a file dropped on its icon, "Send to"): it closes when the program ends, so the
// report would be gone at once. Used by main_windows.cpp after the run.
#pragma once

namespace habakazu {

// Waits for a key, saying so on the console, when the console was made for this run alone and
// nothing is redirected; returns at once anywhere else (cmd, PowerShell, a pipe, a script).
void hold_own_console();

}  // namespace habakazu
