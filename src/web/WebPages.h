// SPDX-License-Identifier: MIT
// The pages as HTML, from what ArchiveOverview read: the list of loggers, a logger's page over a
// period, the audit trail. Everything taken from the archive is escaped.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "archive/AuditListing.h"
#include "web/ArchiveOverview.h"
#include "web/WebRoute.h"
#include "web/WebTexts.h"

QString ListPage(const ArchiveOverview &overview, WebLanguage language);
// `today` is the server's local date, for the links to the last days.
QString LoggerPage(const LoggerDetail &detail, const WebPeriod &period, const QDate &today, WebLanguage language);
QString AuditPage(const AuditListing &audit, const QString &location, WebLanguage language);

// The pages' one stylesheet.
QByteArray StyleSheet();
