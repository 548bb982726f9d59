// SPDX-License-Identifier: MIT
// Which page a request asks for, read from its method, path and query alone: every refusal (a
// method that would write, a path with "..", an unknown page or logger, a malformed period) is
// decided here, before the archive is touched.
#pragma once

#include <QByteArray>
#include <QDate>
#include <cstdint>
#include <optional>

#include "archive/ArchiveHistory.h"
#include "web/WebTexts.h"

// Whole days of the server's local time, both included; either end may be open.
struct WebPeriod {
    std::optional<QDate> from;
    std::optional<QDate> to;
};

struct WebRoute {
    enum class Page { kList, kLogger, kAudit, kCsv, kPdf, kRefused };
    Page page = Page::kRefused;
    int64_t logger = 0;  // with kLogger, kCsv and kPdf
    WebPeriod period;
    // With kRefused: the status (400, 404, 405) and its one line.
    int status = 0;
    WebText reason = WebText::kNoSuchPage;
    QString reasonArgument;
};

// `path` and `query` as the request line carries them, percent-encoded. Only GET and HEAD are
// answered: nothing here writes.
WebRoute RouteOf(const QByteArray &method, const QByteArray &path, const QByteArray &query);

// The period as the archive reads it: from the first day's start to the last day's end.
HistoryPeriod HistoryPeriodOf(const WebPeriod &period);

// "from=2026-06-01&to=2026-06-30", for links to the same period; empty for the whole history.
QString PeriodQuery(const WebPeriod &period);
