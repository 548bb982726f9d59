// SPDX-License-Identifier: MIT
// What a control shows for a text written with the ampersand rules of dialog templates.
#pragma once

#include <QString>

// Labels: "&&" shows one ampersand and a single "&" only marks a mnemonic, so it is not shown.
// (Buttons, check boxes, radios and group boxes follow these rules themselves.)
QString LabelDisplayText(const QString &text);
