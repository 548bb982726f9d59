#include "ItemCaption.h"

#include "Dialog.h"
#include "StringTable.h"

bool SetItemCaption(Dialog &window, int controlId, int stringId) {
    const std::optional<QString> text = LoadText(stringId);
    if (!text) return false;
    window.SetItemText(controlId, *text);
    return true;
}
