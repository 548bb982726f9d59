// SPDX-License-Identifier: MIT
// Why the logger library cannot be used, worded in the interface language from the text table:
// the same sentence as EnglishReason in English, its own in French.
#pragma once

#include <QString>

#include "device/LibraryStatus.h"

// Empty when the library can be used.
QString LibraryReasonText(const LibraryStatus &status);
