// SPDX-License-Identifier: MIT
#include "web/WebTexts.h"

#include <QHash>

#include "platform/TextTableFile.h"
#include "report/ReportTexts.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the unnamed
// one below; it returns a value only so that a static can be initialised from it.
static bool InitResources() {
    Q_INIT_RESOURCE(web_texts);
    return true;
}

namespace {

using Table = QHash<int, QString>;

const Table &TableFor(WebLanguage language) {
    // Runs once, and before the two tables, whose files are read from the resources it registers.
    static const bool resourcesReady = InitResources();
    Q_UNUSED(resourcesReady);
    static const Table english = ReadTextTable(QStringLiteral(":/web-texts/en.txt"));
    static const Table french = ReadTextTable(QStringLiteral(":/web-texts/fr.txt"));
    return language == WebLanguage::kFrench ? french : english;
}

}  // namespace

QString Text(WebLanguage language, WebText id) {
    const Table &table = TableFor(language);
    const auto found = table.constFind(static_cast<int>(id));
    if (found == table.constEnd()) qFatal("text %d is missing from the web pages' table", static_cast<int>(id));
    return *found;
}

QList<int> WebTextNumbers(WebLanguage language) { return TableFor(language).keys(); }

// For "fr-CA;q=0.8, en;q=0.5" the tags are cut to fr and en; fr leads with 0.8, and en's 0.5 does
// not beat it.
WebLanguage LanguageOf(const QByteArray &acceptLanguage) {
    WebLanguage best = WebLanguage::kEnglish;
    double bestWeight = 0;
    for (const QByteArray &item : acceptLanguage.split(',')) {
        const QList<QByteArray> parts = item.split(';');
        const QByteArray tag = parts.front().trimmed().toLower();
        const QByteArray primary = tag.left(tag.indexOf('-') < 0 ? tag.size() : tag.indexOf('-'));
        if (primary != "en" && primary != "fr") continue;
        double weight = 1;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts[i].trimmed();
            if (!parameter.startsWith("q=")) continue;
            bool ok = false;
            weight = parameter.mid(2).toDouble(&ok);
            // A malformed or out-of-range weight becomes 0, which cannot beat bestWeight even at
            // its start, so such an item never decides the language.
            if (!ok || weight < 0 || weight > 1) weight = 0;
        }
        if (weight > bestWeight) {
            bestWeight = weight;
            best = primary == "fr" ? WebLanguage::kFrench : WebLanguage::kEnglish;
        }
    }
    return best;
}

QString LanguageTag(WebLanguage language) {
    return language == WebLanguage::kFrench ? QStringLiteral("fr") : QStringLiteral("en");
}

void UseReportTextsIn(WebLanguage language) { SetReportLanguage(language == WebLanguage::kFrench ? 1 : 0); }
