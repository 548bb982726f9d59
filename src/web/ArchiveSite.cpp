// SPDX-License-Identifier: MIT
#include "web/ArchiveSite.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "archive/AuditListing.h"
#include "archive/AuditTrail.h"
#include "archive/PendingArchive.h"
#include "archive/ReviewTrail.h"
#include "archive/SqlStatements.h"
#include "datafile/CsvExport.h"
#include "report/ReportExports.h"
#include "web/ArchiveOverview.h"
#include "web/WebPages.h"
#include "web/WebRoute.h"

namespace {

// Answers each web request from one archive connection, set read-only and kept between requests. A
// request is looked up among the static files first, then turned into a route; what is left reads
// the archive and comes back as a page, a CSV attachment or a PDF. A read that reports a problem
// drops the connection, so that the next request needing the archive opens it again. The list page
// is kept too, one copy per language, under a key that changes with what the list is drawn from.
// These members are changed without a lock, so calls must not overlap.
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");

// Once open, the connection itself refuses to write, whatever a statement asks.
QString MakeReadOnly(const Archive &archive) {
    QSqlQuery query(archive.Database());
    // Either setting belongs to the session, not to the archive, so it has to be made again on
    // every new connection; Open does so before it keeps one.
    const QString statement = archive.Engine() == ArchiveEngine::kSqlite
                                  ? QStringLiteral("PRAGMA query_only = ON")
                                  : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    if (!query.exec(statement)) return SqlProblem(query.lastError());
    return {};
}

WebResponse Html(const QString &page) { return {200, kHtml, page.toUtf8(), {}}; }

WebResponse Attachment(const QByteArray &type, QByteArray bytes, const QByteArray &disposition) {
    return {200, type, std::move(bytes), {{"Content-Disposition", disposition}}};
}

}  // namespace

// Adds the line feed itself, so callers pass the line without one.
WebResponse PlainResponse(int status, const QString &line) {
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), (line + QLatin1Char('\n')).toUtf8(), {}};
}

// Opens nothing: the connection is made by Open, or by the first request that needs the archive.
ArchiveSite::ArchiveSite(const ArchiveLocation &location, std::string programFolder)
    : m_location(location),
      m_programFolder(std::move(programFolder)),
      m_now([] { return QDateTime::currentSecsSinceEpoch(); }) {
    AddStaticFile("/style.css", "text/css; charset=utf-8", StyleSheet());
}

ArchiveSite::~ArchiveSite() = default;

void ArchiveSite::SetClock(std::function<int64_t()> now) { m_now = std::move(now); }

void ArchiveSite::AddStaticFile(const QByteArray &path, const QByteArray &contentType, const QByteArray &bytes) {
    // A second file under the same path replaces the first. Answer looks here before it routes, so
    // a file stored under a page's path hides that page from GET and HEAD.
    m_static[path] = {contentType, bytes};
}

QString ArchiveSite::Open() {
    // What came from the old connection goes first, so a failed opening leaves neither an archive
    // nor a kept list behind.
    m_archive.reset();
    m_lists.clear();
    m_listKey.clear();
    // Opening an SQLite file that is not there would make an empty archive: a reader makes nothing.
    if (m_location.engine == ArchiveEngine::kSqlite && !QFileInfo::exists(m_location.path))
        return ArchiveLocationText(m_location) + QStringLiteral(": there is no archive there");
    OpenedArchive opened = OpenArchive(m_location);
    if (!opened.archive) return opened.problem;
    const QString problem = MakeReadOnly(*opened.archive);
    if (!problem.isEmpty()) return ArchiveLocationText(m_location) + QStringLiteral(": ") + problem;
    // Kept only once the read-only setting has succeeded; on the returns above, the new connection
    // goes away with `opened`.
    m_archive = std::move(opened.archive);
    return {};
}

// A server restarted or a connection dropped since the last request is opened again.
const Archive *ArchiveSite::Reopened(QString &problem) {
    if (m_archive && m_archive->Database().isOpen()) return m_archive.get();
    // When this fails the result is null and `problem` says why; with the archive already open,
    // `problem` is left as it came.
    problem = Open();
    return m_archive.get();
}

WebResponse ArchiveSite::Answer(const QByteArray &method, const QByteArray &path, const QByteArray &query,
                                const QByteArray &acceptLanguage) {
    const WebLanguage language = LanguageOf(acceptLanguage);
    // The report texts are looked up without a language argument, so the language is switched for
    // each request, before anything is drawn.
    UseReportTextsIn(language);
    const auto file = m_static.find(path);
    // Paths match exactly, and other methods go on to the routing even for a file's path. HEAD
    // gets the body as well: it is not taken off here.
    if ((method == "GET" || method == "HEAD") && file != m_static.end())
        return {200, file->second.contentType, file->second.bytes, {}};
    const WebRoute route = RouteOf(method, path, query);
    if (route.page == WebRoute::Page::kRefused) {
        WebResponse refused = PlainResponse(route.status, Text(language, route.reason).arg(route.reasonArgument));
        // HTTP asks that a 405 name the methods that are allowed.
        if (route.status == 405) refused.headers.append(qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD")));
        return refused;
    }
    if (route.page == WebRoute::Page::kList) return ListResponse(language);
    QString problem;
    const Archive *archive = Reopened(problem);
    if (!archive) return PlainResponse(503, Text(language, WebText::kCannotReadArchive).arg(problem));
    if (route.page == WebRoute::Page::kAudit) {
        const AuditListing audit = ListAuditTrail(*archive);
        // The page is drawn even when the listing failed, and only its status changes below, so
        // the browser still gets a page and not a bare line.
        WebResponse page = Html(AuditPage(audit, ArchiveLocationText(m_location), language));
        if (!audit.problem.isEmpty()) {
            m_archive.reset();  // opened again by the next request
            page.status = 503;
        }
        return page;
    }

    const LoggerDetail detail = ReadLoggerDetail(*archive, route.logger, HistoryPeriodOf(route.period));
    // Asked before `found`: a failed read must come out as 503, not as a logger that does not
    // exist.
    if (!detail.problem.isEmpty()) {
        m_archive.reset();  // opened again by the next request
        return PlainResponse(503, Text(language, WebText::kCannotReadArchive).arg(detail.problem));
    }
    if (!detail.found) return PlainResponse(404, Text(language, WebText::kNoSuchLogger).arg(route.logger));
    // Taken from the site's clock, so SetClock fixes this date too; the day is that of the
    // server's local time zone.
    const QDate today = QDateTime::fromSecsSinceEpoch(m_now()).date();
    if (route.page == WebRoute::Page::kLogger) return Html(LoggerPage(detail, route.period, today, language));
    const std::shared_ptr<const DataFileContent> &content = detail.history.content;
    // Null content means no samples. The logger page is answered above and so is still drawn for
    // an empty period; only the CSV and the PDF are refused.
    if (!content) return PlainResponse(404, Text(language, WebText::kNoSamplesInPeriod));
    // Built from the number alone, so the quoted file name in the header needs no escaping: logger
    // 12 gives logger-12.csv.
    const QByteArray name = "logger-" + QByteArray::number(static_cast<qlonglong>(route.logger));
    if (route.page == WebRoute::Page::kCsv)
        return Attachment("text/csv; charset=utf-8", QByteArray::fromStdString(CsvText(*content, {})),
                          "attachment; filename=\"" + name + ".csv\"");
    // The report carries the review of this very period, as the chart program prints it.
    const ArchiveOrigin &origin = detail.history.origin;
    Review review = ReadReview(*archive, {origin.loggerId, std::nullopt, origin.from, origin.to});
    if (!review.problem.isEmpty()) {
        m_archive.reset();
        return PlainResponse(503, Text(language, WebText::kCannotReadArchive).arg(review.problem));
    }
    const QByteArray pdf = ReportPdf({content, {}, origin, std::move(review)}, {});
    // Empty bytes are the sign of failure here. The archive was read well by now, so this is a 500
    // and the connection stays.
    if (pdf.isEmpty()) return PlainResponse(500, Text(language, WebText::kPdfNotMade));
    return Attachment("application/pdf", pdf, "inline; filename=\"" + name + ".pdf\"");
}

WebResponse ArchiveSite::ListResponse(WebLanguage language) {
    QString problem;
    const Archive *archive = Reopened(problem);
    if (!archive) return PlainResponse(503, Text(language, WebText::kCannotReadArchive).arg(problem));
    const PendingList pending = ReadPendingFiles(m_programFolder);
    const int64_t now = m_now();
    QString key;
    try {
        // This call reports failure by throwing, unlike the other reads here, which carry a
        // problem in their result.
        key = AuditChainHead(archive->Database()).Text();
    } catch (const ArchiveFailure &failure) {
        m_archive.reset();
        return PlainResponse(503, Text(language, WebText::kCannotReadArchive).arg(failure.reason));
    }
    // Whole minutes: 1700000039 gives 28333333 and 1700000040 gives 28333334, so a kept list is
    // not used past the minute it was read in.
    key += QStringLiteral(" %1 %2").arg(now / 60).arg(pending.problem);
    for (const PendingFile &file : pending.files) key += QLatin1Char(' ') + file.sha256;
    // All languages are dropped together, or one of them would go on showing the older list under
    // the new key.
    if (key != m_listKey) {
        m_lists.clear();
        m_listKey.clear();
    }
    const auto kept = m_lists.find(language);
    if (kept != m_lists.end()) return {200, kHtml, kept->second, {}};
    const ArchiveOverview overview = ReadOverview(*archive, pending, now);
    const QByteArray page = ListPage(overview, language).toUtf8();
    // A page with a problem is sent but not kept, so that a passing failure is not repeated for
    // the rest of the minute.
    if (!overview.problem.isEmpty()) {
        m_archive.reset();
        return {503, kHtml, page, {}};
    }
    m_listKey = key;
    m_lists[language] = page;
    return {200, kHtml, page, {}};
}
