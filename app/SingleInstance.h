// One dialog per program folder. A second r318 started from the folder while
// the first is open would read the selection the first is about to convert
// and, at its close, save its own choices over the first's; it brings the
// first window to the front instead and ends without touching a file. Copies
// in other folders (other host installations) run side by side.
//
// The claim is a named mutex of the user's session whose name comes from the
// folder; the system drops it when the process ends, however it ends.
#pragma once

#include <string>
#include <string_view>

// The lock's name for a program folder: "Local\r318-" and the 64-bit FNV-1a
// hash of the folder's UTF-16 code units in 16 lower-case hexadecimal digits.
// The caller gives the folder in upper case, as the file system ignores case.
std::u16string InstanceLockName(std::u16string_view folder);

// Windows only (SingleInstance_win.cpp):
// Claims folder for this process, for its whole life; false when another
// process holds it.
bool ClaimProgramFolder(std::u16string_view folder);
// Brings the window captioned caption of the program running from folder to
// the front, restored if it was minimised; waits a few seconds for it to
// show (it may still be reading its selection) and gives up quietly.
void BringForward(std::u16string_view folder, std::u16string_view caption);
