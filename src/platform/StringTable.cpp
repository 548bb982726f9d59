#include "StringTable.h"

#include <QFile>
#include <QHash>
#include <QStringList>

// The resources live in a static library: naming their initialiser keeps the linker from
// dropping them.
static bool InitResources() {
    Q_INIT_RESOURCE(qm471_res);
    return true;
}

namespace {

constexpr int kPrimaryLanguageMask = 0x3FF;  // the low bits of an identifier name the language
constexpr int kPrimaryEnglish = 0x09;
constexpr int kPrimaryFrench = 0x0C;

using Table = QHash<int, QString>;

Table LoadTable(const QString &resource) {
    Table table;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) qFatal("missing built-in text table %s", qPrintable(resource));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (tab < 0 || !ok) qFatal("malformed line in %s: %s", qPrintable(resource), qPrintable(line));
        table.insert(id, line.mid(tab + 1));
    }
    return table;
}

const Table *TableFor(int languageId) {
    static const bool resourcesReady = InitResources();
    Q_UNUSED(resourcesReady);
    static const Table english = LoadTable(QStringLiteral(":/strings/en.txt"));
    static const Table french = LoadTable(QStringLiteral(":/strings/fr.txt"));
    switch (languageId & kPrimaryLanguageMask) {
    case kPrimaryEnglish: return &english;
    case kPrimaryFrench: return &french;
    default: return nullptr;
    }
}

int currentLanguage = kLanguageEnglishUK;

}  // namespace

void SetInterfaceLanguage(int languageId) {
    if (TableFor(languageId)) currentLanguage = languageId;
}

std::optional<QString> LoadText(int id) {
    const Table *table = TableFor(currentLanguage);
    const auto found = table->constFind(id);
    if (found == table->constEnd()) return std::nullopt;
    return *found;
}

QList<int> TextNumbers(int languageId) {
    const Table *table = TableFor(languageId);
    return table ? table->keys() : QList<int>();
}
