// SPDX-License-Identifier: MIT
// Whole numbers typed into the setup window's edits.
#pragma once

#include <QString>
#include <cstdint>

// Leading white space, an optional sign, then decimal digits up to the first other character.
// Text without digits gives 0; values beyond the 32-bit range are held at its nearest end.
int32_t ParseInteger(const QString &text);
