// SPDX-License-Identifier: MIT
#include "web/WebRoute.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Reads a request's method, path and query into a WebRoute without any state of its own. RouteOf
// works in order: method, path segments, page, logger number, period; the first thing that does
// not fit ends it through Refused, which leaves the page at its default of kRefused.
// HistoryPeriodOf and PeriodQuery then carry an accepted period onwards, the one as seconds for
// the archive, the other back into a query for links.
WebRoute Refused(int status, WebText reason, const QString &argument = {}) {
    WebRoute route;
    route.status = status;
    route.reason = reason;
    route.reasonArgument = argument;
    return route;
}

// "2026-06-01" exactly, and a day that exists.
std::optional<QDate> DateOf(const QByteArray &text) {
    // The pattern fixes the length of each part; the calendar check comes after it, so
    // "2026-02-30" passes here and is turned down by isValid.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString value = QString::fromLatin1(text);
    if (!form.match(value).hasMatch()) return std::nullopt;
    const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Only from= and to= mean something; an empty value leaves that end open.
std::optional<WebPeriod> PeriodOf(const QByteArray &query) {
    // With "from=2026-06-01&to=&x=1" the start is set, the end stays open and x is ignored. A
    // malformed date gives no period at all, which RouteOf answers with 400.
    WebPeriod period;
    for (const QByteArray &pair : query.split('&')) {
        if (pair.isEmpty()) continue;
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = pair.left(equals < 0 ? pair.size() : equals);
        const QByteArray value = equals < 0 ? QByteArray() : QByteArray::fromPercentEncoding(pair.mid(equals + 1));
        if (name != "from" && name != "to") continue;
        std::optional<QDate> &end = name == "from" ? period.from : period.to;
        // A form sent with a blank date field arrives like this. It must be skipped before DateOf,
        // which would refuse an empty text.
        if (value.isEmpty()) continue;
        end = DateOf(value);
        if (!end) return std::nullopt;
    }
    return period;
}

// Eighteen digits at most keep the number below the largest 64-bit value, about 9.2e18, so the
// conversion in RouteOf cannot overflow.
bool AllDigits(const QByteArray &text) {
    return !text.isEmpty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

WebRoute RouteOf(const QByteArray &method, const QByteArray &path, const QByteArray &query) {
    if (method != "GET" && method != "HEAD")
        return Refused(405, WebText::kReadOnly, QString::fromLatin1(method.left(32)));
    // Split before decoding, so an encoded slash stays inside its segment and is refused below
    // instead of making a new one. "/logger/5" gives an empty first part, "logger" and "5"; the
    // empty part is the proof of a leading slash.
    QList<QByteArray> segments = path.split('/');
    if (segments.isEmpty() || !segments.front().isEmpty()) return Refused(404, WebText::kNoSuchPage);
    segments.removeFirst();
    for (QByteArray &segment : segments) {
        segment = QByteArray::fromPercentEncoding(segment);
        // Tested on the decoded segment, so "%2e%2e" is caught as well as "..".
        if (segment == ".." || segment.contains('/') || segment.contains('\\'))
            return Refused(400, WebText::kDotDotPath);
    }
    const auto page = [](WebRoute::Page which) {
        WebRoute route;
        route.page = which;
        return route;
    };
    // The path "/" leaves one empty segment once the first is removed.
    if (segments == QList<QByteArray>{""}) return page(WebRoute::Page::kList);
    if (segments == QList<QByteArray>{"audit"}) return page(WebRoute::Page::kAudit);
    if (segments.size() < 2 || segments.size() > 3 || segments[0] != "logger")
        return Refused(404, WebText::kNoSuchPage);
    WebRoute route;
    if (segments.size() == 2)
        route.page = WebRoute::Page::kLogger;
    else if (segments[2] == "samples.csv")
        route.page = WebRoute::Page::kCsv;
    else if (segments[2] == "report.pdf")
        route.page = WebRoute::Page::kPdf;
    else
        return Refused(404, WebText::kNoSuchPage);
    // Only the form of the number is tested; whether such a logger exists is not known here. The
    // echoed text is cut to 40 bytes.
    if (!AllDigits(segments[1])) return Refused(404, WebText::kNoSuchLogger, QString::fromUtf8(segments[1].left(40)));
    route.logger = segments[1].toLongLong();
    const std::optional<WebPeriod> period = PeriodOf(query);
    if (!period) return Refused(400, WebText::kBadPeriod);
    if (period->from && period->to && *period->from > *period->to) return Refused(400, WebText::kPeriodBackwards);
    route.period = *period;
    return route;
}

HistoryPeriod HistoryPeriodOf(const WebPeriod &period) {
    HistoryPeriod history;
    if (period.from) history.from = QDateTime(*period.from, QTime(0, 0)).toSecsSinceEpoch();
    // Goes to the next day's midnight and back one second, instead of adding 86400, so the last
    // day is covered in full even when a clock change makes it 23 or 25 hours long.
    if (period.to) history.to = QDateTime(period.to->addDays(1), QTime(0, 0)).toSecsSinceEpoch() - 1;
    return history;
}

// Writes the dates in the form DateOf accepts, and only the ends that are set. There is no leading
// question mark; callers add it.
QString PeriodQuery(const WebPeriod &period) {
    QStringList parts;
    if (period.from) parts << QStringLiteral("from=") + period.from->toString(Qt::ISODate);
    if (period.to) parts << QStringLiteral("to=") + period.to->toString(Qt::ISODate);
    return parts.join(QLatin1Char('&'));
}
