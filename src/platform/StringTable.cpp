// SPDX-License-Identifier: MIT
#include "platform/StringTable.h"

#include <QHash>

#include "platform/TextTableFile.h"

// The resources live in a static library: naming their initialiser keeps the linker from
// dropping them.
static bool InitResources() {
    Q_INIT_RESOURCE(qm471_res);
    return true;
}

namespace {

// 2057 is 0x809 and masks to 0x09; 1036 is 0x40C and masks to 0x0C.
constexpr int kPrimaryLanguageMask = 0x3FF;  // the low bits of an identifier name the language
constexpr int kPrimaryEnglish = 0x09;
constexpr int kPrimaryFrench = 0x0C;

using Table = QHash<int, QString>;

// Both tables are read on the first call, whichever language is asked for, and stay until the
// program ends, so the returned pointer may be kept. Null means the language has no table.
const Table *TableFor(int languageId) {
    // Must come before the tables, which are read from the resources registered here.
    static const bool resourcesReady = InitResources();
    Q_UNUSED(resourcesReady);
    static const Table english = ReadTextTable(QStringLiteral(":/strings/en.txt"));
    static const Table french = ReadTextTable(QStringLiteral(":/strings/fr.txt"));
    switch (languageId & kPrimaryLanguageMask) {
    case kPrimaryEnglish: return &english;
    case kPrimaryFrench: return &french;
    default: return nullptr;
    }
}

int currentLanguage = kLanguageEnglishUK;

}  // namespace

void SetInterfaceLanguage(int languageId) {
    // Only an identifier that has a table is stored, which is why LoadText uses its table pointer
    // without a null check.
    if (TableFor(languageId)) currentLanguage = languageId;
}

std::optional<QString> LoadText(TextId id) {
    const Table *table = TableFor(currentLanguage);
    const auto found = table->constFind(static_cast<int>(id));
    if (found == table->constEnd()) return std::nullopt;
    return *found;
}

QString Text(TextId id) { return LoadText(id).value_or(QString()); }

// QHash keeps no order, so the numbers come unsorted; a language without a table gives an empty
// list.
QList<int> TextNumbers(int languageId) {
    const Table *table = TableFor(languageId);
    return table ? table->keys() : QList<int>();
}
