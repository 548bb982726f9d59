// SPDX-License-Identifier: MIT
// Puts a text of the string table on one control of a window.
#pragma once

#include "platform/TextId.h"

class Dialog;

// False, and the control keeps its text, when the table has no such text.
bool SetItemCaption(Dialog &window, int controlId, TextId text);
