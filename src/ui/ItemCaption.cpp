// SPDX-License-Identifier: MIT
#include "ui/ItemCaption.h"

#include "platform/StringTable.h"
#include "ui/Dialog.h"

// Looks the text up before touching the control, so a missing text leaves the old caption in
// place.
bool SetItemCaption(Dialog &window, int controlId, TextId text) {
    const std::optional<QString> shown = LoadText(text);
    if (!shown) return false;
    window.SetItemText(controlId, *shown);
    return true;
}
