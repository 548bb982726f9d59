// SPDX-License-Identifier: MIT
// Puts a text of the string table, by number, on one control of a window.
#pragma once

class Dialog;

// False, and the control keeps its text, when the table has no such text.
bool SetItemCaption(Dialog &window, int controlId, int stringId);
