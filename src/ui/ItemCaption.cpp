// SPDX-License-Identifier: MIT
#include "ui/ItemCaption.h"

#include "platform/StringTable.h"
#include "ui/Dialog.h"

bool SetItemCaption(Dialog &window, int controlId, int stringId) {
    const std::optional<QString> text = LoadText(stringId);
    if (!text) return false;
    window.SetItemText(controlId, *text);
    return true;
}
