// SPDX-License-Identifier: MIT
#include "logger/Description.h"

#include <algorithm>
#include <cstring>

// Writes and reads the description in a configuration record. Both functions work unit by unit on
// the record's fixed arrays, and the marker tells a stored text from none.
void StoreDescription(LoggerConfigRecord &config, const QString &text) {
    std::memset(config.descriptionMarker, 0, sizeof config.descriptionMarker);
    std::memset(config.description, 0, sizeof config.description);
    config.descriptionMarker[0] = u'Y';
    config.descriptionMarker[1] = u'T';
    qsizetype units = std::min<qsizetype>(text.size(), kDescriptionUnits);
    if (units < text.size() && text[units - 1].isHighSurrogate()) --units;  // no half of a pair
    for (qsizetype i = 0; i < units; ++i) config.description[i] = text[i].unicode();
}

QString ShownDescription(const LoggerConfigRecord &config) {
    if (config.descriptionMarker[0] != u'Y' || config.descriptionMarker[1] != u'T') return {};
    QString text;
    // A text of 18 units leaves no zero after it, so the count must end the loop.
    for (int i = 0; i < kDescriptionUnits && config.description[i] != 0; ++i) text += QChar(config.description[i]);
    return text;
}
