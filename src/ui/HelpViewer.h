// SPDX-License-Identifier: MIT
// The manual in a window of the program's own, for a desktop where no browser can be started.
#pragma once

#include <QString>
#include <cstdint>

// Shows `page` in a text browser window above the window in front (one viewer at a time); a
// missing page shows a short note naming it, in the language given (0 English, 1 French).
void ShowHelpViewer(const QString &page, int32_t language);
