// SPDX-License-Identifier: MIT
#include "report/ReportTexts.h"

#include <QHash>

#include "platform/TextTableFile.h"

// Looks up texts by number in an English and a French table, both read from the program's
// resources at the first lookup and then kept. One flag picks the table at each call, so a change
// of language affects later lookups and not strings already handed out. This function stands
// outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static bool InitResources() {
    Q_INIT_RESOURCE(report_texts);
    return true;
}

namespace {

using Table = QHash<int, QString>;

const Table &TableFor(bool french) {
    // Static locals are initialised in the order written, so the resources are registered before
    // either table is read from them.
    static const bool resourcesReady = InitResources();
    Q_UNUSED(resourcesReady);
    static const Table english = ReadTextTable(QStringLiteral(":/report-texts/en.txt"));
    static const Table frenchTable = ReadTextTable(QStringLiteral(":/report-texts/fr.txt"));
    return french ? frenchTable : english;
}

bool inFrench = false;

}  // namespace

void SetReportLanguage(int languageIndex) { inFrench = languageIndex == 1; }

bool ReportInFrench() { return inFrench; }

QString Text(ReportText id) {
    const Table &table = TableFor(inFrench);
    const auto found = table.constFind(static_cast<int>(id));
    if (found == table.constEnd()) qFatal("text %d is missing from the chart program's table", static_cast<int>(id));
    return *found;
}

QList<int> ReportTextNumbers(int languageIndex) { return TableFor(languageIndex == 1).keys(); }
