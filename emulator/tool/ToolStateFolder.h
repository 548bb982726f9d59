// SPDX-License-Identifier: MIT
// Where the tool finds the logger's state: the same folder the library beside it uses.
#pragma once

#include <string>

// $QM471_EMU_STATE when set and not empty, else "emulated-logger" beside the tool's executable, or
// the user's state folder when that folder is not writable.
std::string ToolStateFolder();
