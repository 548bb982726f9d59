// SPDX-License-Identifier: MIT
// Where the library keeps the logger's state.
#pragma once

#include <string>

// $QM471_EMU_STATE when set and not empty, else the folder "emulated-logger" beside the library
// file, or the user's state folder when the library's folder is not writable (an installed copy).
// Read at every call, so a test can point each case at a fresh folder.
std::string StateFolder();
