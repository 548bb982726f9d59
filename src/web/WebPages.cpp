// SPDX-License-Identifier: MIT
#include "web/WebPages.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "datafile/Excursions.h"
#include "datafile/Statistics.h"
#include "report/ExcursionText.h"
#include "report/LoggerFacts.h"
#include "report/ReportTexts.h"
#include "report/ReviewPrint.h"
#include "report/StatisticsText.h"
#include "report/ValueText.h"
#include "web/Markup.h"
#include "web/SvgChart.h"

namespace {

// Turns data already read from the archive into complete HTML documents by joining strings.
// ListPage, LoggerPage and AuditPage each build a body from the section helpers above them and
// hand it, with a footer, to Page, which wraps both in the common frame. Plain text is escaped
// where it enters the markup, through Escaped or Cell, so finished fragments are joined as they
// are and must not be escaped a second time. The helpers share no state but this constant, which
// they pass on wherever they format a time.
const DisplayUnits kUnits;  // °C, the server's local time

// The title is plain text and is escaped here; body and footer are inserted as they stand, so
// callers must pass finished markup.
QString Page(WebLanguage language, const QString &title, const QString &body, const QString &footer) {
    // All six values go into a single arg call, which replaces the markers in one pass. With
    // chained calls, a "%1" in archive text inside the body would be taken for a marker.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>%2</title>\n"
               "<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n<nav><a href=\"/\">%3</a> · "
               "<a href=\"/audit\">%4</a></nav>\n<main>\n%5</main>\n<footer>%6</footer>\n</body>\n</html>\n")
        .arg(LanguageTag(language), Escaped(title), Escaped(Text(language, WebText::kAllLoggers)),
             Escaped(Text(language, WebText::kAuditTrail)), body, footer);
}

// The head is left out when empty, which is how callers show a page whose archive could not be
// read. The location is put into its sentence first and the whole is escaped afterwards, so both
// are covered.
QString Footer(WebLanguage language, const QString &location, const QString &head) {
    QString footer = Escaped(Text(language, WebText::kServedFrom).arg(location));
    if (!head.isEmpty()) footer += QStringLiteral(" ") + Escaped(Text(language, WebText::kChainHead).arg(head));
    return footer;
}

// Takes plain text only. A cell that needs markup inside, such as the code element in AuditTable,
// has to be written out by its caller.
QString Cell(const QString &text) { return QStringLiteral("<td>") + Escaped(text) + QStringLiteral("</td>"); }

// Takes WebText columns only, so a table headed by ReportText labels, as in ExcursionsSection,
// writes its own header row.
QString HeaderRow(WebLanguage language, std::initializer_list<WebText> columns) {
    QString row = QStringLiteral("<tr>");
    for (WebText column : columns)
        row += QStringLiteral("<th>") + Escaped(Text(language, column)) + QStringLiteral("</th>");
    return row + QStringLiteral("</tr>\n");
}

// A description of blanks alone counts as missing, and logger 7 is then called "#7". Trimming
// serves the test only: a real description is returned with its blanks, and unescaped, so callers
// escape it.
QString LoggerName(const ArchivedLogger &logger) {
    return logger.description.trimmed().isEmpty() ? QStringLiteral("#%1").arg(logger.id) : logger.description;
}

// Both ends are needed for a period; if either is missing the result is a dash, not a half-open
// range.
QString Period(WebLanguage language, std::optional<int64_t> first, std::optional<int64_t> last) {
    if (!first || !last) return QStringLiteral("—");
    return Text(language, WebText::kFromTo).arg(TimeText(*first, kUnits), TimeText(*last, kUnits));
}

// What a verify row's details say: all match, the mismatch, or why it could not check.
QString VerifyText(WebLanguage language, const std::optional<AuditEntry> &entry) {
    if (!entry) return Text(language, WebText::kNever);
    const QJsonObject details = QJsonDocument::fromJson(entry->details.toUtf8()).object();
    const QString time = TimeText(entry->provenance.time, kUnits);
    // The mismatch is looked for before the problem, so details that hold both are shown as a
    // mismatch.
    if (details.contains(QStringLiteral("mismatch")))
        return Text(language, WebText::kVerifyMismatch).arg(time, details[QStringLiteral("mismatch")].toString());
    if (details.contains(QStringLiteral("problem")))
        return Text(language, WebText::kVerifyProblem).arg(time, details[QStringLiteral("problem")].toString());
    return Text(language, WebText::kVerifyAllMatch).arg(time);
}

// Works as VerifyText does: no entry reads as "never", otherwise the row number comes from the
// entry's JSON details and the time from its provenance.
QString SealText(WebLanguage language, const std::optional<AuditEntry> &entry) {
    if (!entry) return Text(language, WebText::kNever);
    const QJsonObject details = QJsonDocument::fromJson(entry->details.toUtf8()).object();
    return Text(language, WebText::kSealRow)
        .arg(QString::number(details[QStringLiteral("row")].toInteger()), TimeText(entry->provenance.time, kUnits));
}

// Used for one logger's trail and for the whole archive's, so the logger column is always there.
// Rows keep the order in which they were handed over.
QString AuditTable(WebLanguage language, const std::vector<AuditEntry> &rows) {
    QString table = QStringLiteral("<table class=\"audit\">\n") +
                    HeaderRow(language, {WebText::kRow, WebText::kTime, WebText::kUser, WebText::kComputer,
                                         WebText::kAction, WebText::kLogger, WebText::kDetails});
    for (const AuditEntry &row : rows) {
        // An entry that belongs to no logger gets an empty logger cell, which keeps the seven
        // columns aligned with the header. The details are written outside Cell because they sit
        // in a code element, so they need their own call to Escaped.
        table += QStringLiteral("<tr>") + Cell(QString::number(row.seq)) + Cell(TimeText(row.provenance.time, kUnits)) +
                 Cell(row.provenance.osUser) + Cell(row.provenance.host) + Cell(row.action) +
                 Cell(row.loggerId ? QString::number(*row.loggerId) : QString()) + QStringLiteral("<td><code>") +
                 Escaped(row.details) + QStringLiteral("</code></td></tr>\n");
    }
    return table + QStringLiteral("</table>\n");
}

// Label and value stand side by side in each row, the label as a row heading, so this table has no
// header row.
QString LinesTable(const QList<StatisticsLine> &lines) {
    QString table = QStringLiteral("<table class=\"statistics\">\n");
    for (const StatisticsLine &line : lines)
        table += QStringLiteral("<tr><th>") + Escaped(line.label) + QStringLiteral("</th>") + Cell(line.value) +
                 QStringLiteral("</tr>\n");
    return table + QStringLiteral("</table>\n");
}

// Each excursion with the comment in force on it (the latest on its limit and first sample).
QString ExcursionsSection(WebLanguage language, const std::vector<Excursion> &excursions,
                          const LoggerReviews &reviews) {
    QString out = QStringLiteral("<h2>") + Escaped(Text(language, WebText::kExcursions)) + QStringLiteral("</h2>\n");
    // Without excursions the section still has its heading and says so in a sentence, so a reader
    // can tell "none found" from a section left out.
    if (excursions.empty())
        return out + QStringLiteral("<p>") + Escaped(Text(ReportText::kNoExcursions)) + QStringLiteral("</p>\n");
    out += QStringLiteral("<table id=\"excursions\">\n<tr>");
    // These labels are shared with the report and are looked up without the page's language; only
    // the comment column, which is a WebText, follows it.
    for (ReportText column : {ReportText::kNumber, ReportText::kLimit, ReportText::kStart, ReportText::kEnd,
                              ReportText::kDuration, ReportText::kExtreme})
        out += QStringLiteral("<th>") + Escaped(Text(column)) + QStringLiteral("</th>");
    out += QStringLiteral("<th>") + Escaped(Text(language, WebText::kComment)) + QStringLiteral("</th></tr>\n");
    for (std::size_t i = 0; i < excursions.size(); ++i) {
        const Excursion &e = excursions[i];
        // Comments are matched by this key and not by the row number, which is just the position
        // in this period's list and changes when another period is shown.
        const ExcursionKey key = KeyOf(e);
        const ReviewComment *comment = nullptr;
        // The loop does not stop at the first match: a later comment on the same excursion
        // replaces an earlier one. A break here would show the oldest in the list instead. The
        // pointer refers into reviews, which outlives the row.
        for (const ReviewComment &candidate : reviews.comments)
            if (candidate.excursion == key) comment = &candidate;
        out += QStringLiteral("<tr>") + Cell(QString::number(i + 1)) + Cell(ExcursionLimitText(e.kind)) +
               Cell(TimeText(e.firstTime, kUnits)) + Cell(TimeText(e.lastTime, kUnits)) +
               Cell(DurationText(e.seconds)) + Cell(ExtremeText(e, kUnits)) +
               Cell(comment ? CommentText(*comment, kUnits) : Text(ReportText::kNoCommentYet)) +
               QStringLiteral("</tr>\n");
    }
    return out + QStringLiteral("</table>\n");
}

// Every signature on the logger's history and files, with what it signed and its revocation.
QString SignaturesSection(const LoggerReviews &reviews, const QString &logger,
                          const std::vector<DownloadSummary> &downloads) {
    QString out = QStringLiteral("<h3>") + Escaped(Text(ReportText::kSignatures)) + QStringLiteral("</h3>\n");
    if (reviews.signatures.empty())
        return out + QStringLiteral("<p class=\"signatures\">") + Escaped(Text(ReportText::kNotSignedYet)) +
               QStringLiteral("</p>\n");
    out += QStringLiteral("<ul class=\"signatures\">\n");
    for (const ReviewSignature &signature : reviews.signatures) {
        const ReviewSubject &subject = signature.subject;
        QString of;
        // A subject with a download id is one file; without it, the subject is the logger's
        // history between two times, and only then are from and to used.
        if (subject.downloadId) {
            // Stays empty if no download in the list has the signed id; the id itself is printed
            // in either case.
            QString file;
            for (const DownloadSummary &download : downloads)
                if (download.id == *subject.downloadId) file = download.fileName;
            of = Text(ReportText::kReviewOfFile).arg(file).arg(*subject.downloadId);
        } else {
            of = Text(ReportText::kReviewOfHistory)
                     .arg(logger, TimeText(subject.from, kUnits), TimeText(subject.to, kUnits));
        }
        // The sentence is filled in first and escaped as a whole, so signer names are covered
        // along with the text around them.
        out += QStringLiteral("<li>") +
               Escaped(Text(ReportText::kSignatureLine)
                           .arg(MeaningText(signature.meaning), SignerText(signature),
                                TimeText(signature.provenance.time, kUnits))) +
               QStringLiteral("<br>") + Escaped(of) + QStringLiteral("<br><code>") + Escaped(signature.sha256) +
               QStringLiteral("</code>");
        // A revoked signature keeps its entry, with who revoked it, when and why added below, so
        // the list also shows what no longer holds.
        if (signature.revoked)
            out += QStringLiteral("<br><span class=\"problem\">") +
                   Escaped(Text(ReportText::kRevokedLine)
                               .arg(signature.revoked->provenance.osUser,
                                    TimeText(signature.revoked->provenance.time, kUnits), signature.revoked->reason)) +
                   QStringLiteral("</span>");
        out += QStringLiteral("</li>\n");
    }
    return out + QStringLiteral("</ul>\n");
}

// Lists the downloads in the order given. The table is written even when there are none, leaving
// just its header row.
QString DownloadsSection(WebLanguage language, const std::vector<DownloadSummary> &downloads) {
    QString out =
        QStringLiteral("<h2>") + Escaped(Text(language, WebText::kDownloads)) +
        QStringLiteral("</h2>\n<table class=\"downloads\">\n") +
        HeaderRow(language, {WebText::kTime, WebText::kUser, WebText::kComputer, WebText::kFile, WebText::kSamples});
    for (const DownloadSummary &download : downloads)
        out += QStringLiteral("<tr>") + Cell(TimeText(download.provenance.time, kUnits)) +
               Cell(download.provenance.osUser) + Cell(download.provenance.host) + Cell(download.fileName) +
               Cell(QString::number(download.samples)) + QStringLiteral("</tr>\n");
    return out + QStringLiteral("</table>\n");
}

// Builds three things on one base address: the date form, the links to recent days, and the export
// links. The form uses GET, so a chosen period ends up in the query that PeriodOf reads, and the
// page can be linked to.
QString PeriodForm(WebLanguage language, int64_t logger, const WebPeriod &period, const QDate &today) {
    const QString base = QStringLiteral("/logger/%1").arg(logger);
    // An open end gives an empty input. The browser sends it back as "from=" or "to=", which
    // PeriodOf again reads as open. ISO form is what a date input takes as its value.
    const auto date = [](const std::optional<QDate> &day) { return day ? day->toString(Qt::ISODate) : QString(); };
    QString out =
        QStringLiteral(
            "<form class=\"period\" method=\"get\" action=\"%1\"><label>%2 <input type=\"date\" name=\"from\" "
            "value=\"%3\"></label> <label>%4 <input type=\"date\" name=\"to\" value=\"%5\"></label> "
            "<button type=\"submit\">%6</button></form>\n<p class=\"quick\">")
            .arg(base, Escaped(Text(language, WebText::kFrom)), date(period.from),
                 Escaped(Text(language, WebText::kTo)), date(period.to), Escaped(Text(language, WebText::kShow)));
    // Day counts include today, hence the 1 - days below: with today 2026-06-30, 7 days start on
    // 2026-06-24 and 30 days on 2026-06-01.
    const std::pair<WebText, int> quick[] = {
        {WebText::kLastWeek, 7}, {WebText::kLastMonth, 30}, {WebText::kLastYear, 365}};
    for (const auto &[text, days] : quick)
        out += QStringLiteral("<a href=\"%1?%2\">%3</a> · ")
                   .arg(base, PeriodQuery({today.addDays(1 - days), today}), Escaped(Text(language, text)));
    // No query at all means both ends are open, so the bare address is the whole history.
    out += QStringLiteral("<a href=\"%1\">%2</a></p>\n").arg(base, Escaped(Text(language, WebText::kWholeHistory)));
    const QString query = PeriodQuery(period);
    // The exports carry the same period as the page, so the CSV and the PDF cover what is on
    // screen. The question mark is added only when there is a query; the suffix is escaped because
    // a query with both ends contains an ampersand.
    const QString suffix = query.isEmpty() ? QString() : QLatin1Char('?') + query;
    out += QStringLiteral(
               "<p class=\"exports\"><a href=\"%1/samples.csv%2\">%3</a> · <a href=\"%1/report.pdf%2\">%4</a></p>\n")
               .arg(base, Escaped(suffix), Escaped(Text(language, WebText::kCsvLink)),
                    Escaped(Text(language, WebText::kPdfLink)));
    return out;
}

}  // namespace

// An unreadable archive ends the page early with its problem; an unreadable queue only adds a
// line, and the loggers are still listed.
QString ListPage(const ArchiveOverview &overview, WebLanguage language) {
    const QString title = Text(language, WebText::kListTitle);
    QString body = QStringLiteral("<h1>") + Escaped(title) + QStringLiteral("</h1>\n");
    if (!overview.problem.isEmpty()) {
        body += QStringLiteral("<p class=\"problem\">") +
                Escaped(Text(language, WebText::kCannotReadArchive).arg(overview.problem)) + QStringLiteral("</p>\n");
        // The chain head is passed as empty, so the footer names the location alone.
        return Page(language, title, body, Footer(language, overview.location, {}));
    }
    // Returns escaped text, so its results go into the markup below without another Escaped.
    const auto labelled = [language](WebText label, const QString &value) {
        return Escaped(Text(language, WebText::kLabelled).arg(Text(language, label), value));
    };
    body += QStringLiteral(
                "<p class=\"checks\"><span id=\"last-verify\">%1</span><br><span id=\"last-seal\">%2</span></p>\n")
                .arg(labelled(WebText::kLastVerify, VerifyText(language, overview.lastVerify)),
                     labelled(WebText::kLastSeal, SealText(language, overview.lastSeal)));
    // This concerns only the count of files waiting, so the page goes on to the table.
    if (!overview.pendingProblem.isEmpty())
        body += QStringLiteral("<p class=\"problem\">") +
                Escaped(Text(language, WebText::kCannotReadQueue).arg(overview.pendingProblem)) +
                QStringLiteral("</p>\n");
    if (overview.loggers.empty()) {
        body += QStringLiteral("<p>") + Escaped(Text(language, WebText::kNoLoggers)) + QStringLiteral("</p>\n");
        return Page(language, title, body, Footer(language, overview.location, overview.head.Text()));
    }
    // Six columns. Each row below must fill them all, either with single cells or with the colspan
    // of a linked logger.
    body += QStringLiteral("<table id=\"loggers\">\n<thead>") +
            HeaderRow(language, {WebText::kLogger, WebText::kModel, WebText::kLastDownload, WebText::kPeriodHeld,
                                 WebText::kRecentExcursions, WebText::kNotArchivedHere}) +
            QStringLiteral("</thead>\n<tbody>\n");
    for (const LoggerOverview &row : overview.loggers) {
        const ArchivedLogger &logger = row.logger;
        // The row's data attribute keeps the logger's own id, while the link leads to the logger
        // it was linked into, if there is one. The name goes in last, after both numbers, so a
        // percent sign in it cannot be taken for a marker.
        body += QStringLiteral("<tr data-logger=\"%1\"><td><a href=\"/logger/%2\">%3</a></td>")
                    .arg(logger.id)
                    .arg(logger.linkedInto.value_or(logger.id))
                    .arg(Escaped(LoggerName(logger)));
        body += Cell(logger.modelCode);
        // A linked logger has one note in place of last download, period and recent excursions: 2
        // cells before it, 3 spanned and 1 after make the six columns. Files not archived here are
        // still counted under its own row.
        if (logger.linkedInto) {
            body += QStringLiteral("<td colspan=\"3\">") +
                    Escaped(Text(language, WebText::kLinkedInto).arg(QStringLiteral("#%1").arg(*logger.linkedInto))) +
                    QStringLiteral("</td>");
        } else {
            body += Cell(row.lastDownload ? TimeText(*row.lastDownload, kUnits) : Text(language, WebText::kNever));
            body += Cell(Period(language, logger.first, logger.last));
            body += Cell(QString::number(row.recentExcursions));
        }
        body += Cell(QString::number(row.pendingFiles)) + QStringLiteral("</tr>\n");
    }
    body += QStringLiteral("</tbody>\n</table>\n");
    return Page(language, title, body, Footer(language, overview.location, overview.head.Text()));
}

// The heading, the period form and the audit trail appear in every case; chart, statistics,
// excursions, signatures and downloads need samples in the period. Keeping the form outside the
// branches lets a reader choose another period after an empty one.
QString LoggerPage(const LoggerDetail &detail, const WebPeriod &period, const QDate &today, WebLanguage language) {
    const ArchivedLogger &logger = detail.logger;
    const QString title = LoggerName(logger);
    QString body = QStringLiteral("<h1>") + Escaped(title) + QStringLiteral("</h1>\n<p class=\"model\">") +
                   Escaped(Text(language, WebText::kLabelled).arg(Text(language, WebText::kModel), logger.modelCode)) +
                   QStringLiteral("</p>\n");
    body += PeriodForm(language, logger.id, period, today);
    const std::shared_ptr<const DataFileContent> &content = detail.history.content;
    // The problem is tested before the content, so a failed read is not reported as a period
    // without samples. Past both tests the content pointer is not null and can be dereferenced.
    if (!detail.history.problem.isEmpty()) {
        body += QStringLiteral("<p class=\"problem\">") + Escaped(detail.history.problem) + QStringLiteral("</p>\n");
    } else if (!content) {
        body += QStringLiteral("<p class=\"empty\">") + Escaped(Text(language, WebText::kNoSamplesInPeriod)) +
                QStringLiteral("</p>\n");
    } else {
        // Found once and used twice, by the logger's facts and by the excursions table, so both
        // speak of the same list.
        const std::vector<Excursion> excursions = FindExcursions(*content);
        body += QStringLiteral("<figure>\n") + ChartSvg(*content, kUnits) + QStringLiteral("</figure>\n");
        body += QStringLiteral("<h2>") + Escaped(Text(language, WebText::kStatistics)) + QStringLiteral("</h2>\n");
        // Three lists joined into one table: facts about the file, facts about the logger, then
        // the figures computed from the samples.
        body += LinesTable(FileFactLines(content->segments, kUnits) +
                           LoggerFactLines(*content, excursions, detail.history.origin.alarmHeld) +
                           StatisticsLines(FileStatistics(*content), kUnits));
        body += ExcursionsSection(language, excursions, detail.reviews);
        body += SignaturesSection(detail.reviews, LoggerName(logger), detail.history.origin.downloads);
        body += DownloadsSection(language, detail.history.origin.downloads);
    }
    body += QStringLiteral("<h2>") + Escaped(Text(language, WebText::kAuditTrail)) + QStringLiteral("</h2>\n") +
            AuditTable(language, detail.audit);
    return Page(language, title, body,
                Footer(language, detail.history.origin.location, detail.history.origin.chainHead));
}

// Shows either the problem or the table, never both, and names the chain head in the footer only
// when the trail could be read.
QString AuditPage(const AuditListing &audit, const QString &location, WebLanguage language) {
    const QString title = Text(language, WebText::kAuditTrail);
    QString body = QStringLiteral("<h1>") + Escaped(title) + QStringLiteral("</h1>\n");
    if (!audit.problem.isEmpty())
        body += QStringLiteral("<p class=\"problem\">") +
                Escaped(Text(language, WebText::kCannotReadArchive).arg(audit.problem)) + QStringLiteral("</p>\n");
    else
        body += AuditTable(language, audit.rows);
    return Page(language, title, body,
                Footer(language, location, audit.problem.isEmpty() ? audit.chainHead.Text() : QString()));
}

// The selectors depend on class names written above, such as "problem", so the two must change
// together. The server's content policy allows styles from its own address only, so rules belong
// here and not in style attributes.
QByteArray StyleSheet() {
    return QByteArrayLiteral(
        "body{font-family:\"Liberation Sans\",Arial,sans-serif;margin:0 1.5em 2em;color:#222}\n"
        "nav{padding:.6em 0;border-bottom:1px solid #ccc;margin-bottom:1em}\n"
        "table{border-collapse:collapse;margin:.5em 0 1.5em}\n"
        "th,td{border:1px solid #ccc;padding:.25em .6em;text-align:left;vertical-align:top}\n"
        "thead th,tr:first-child th{background:#f2f2f2}\n"
        "td code{white-space:pre-wrap;word-break:break-all;font-size:.85em}\n"
        "figure{margin:1em 0}\n"
        "svg.chart{max-width:100%;height:auto}\n"
        ".problem{color:#a00}\n"
        "footer{margin-top:2em;font-size:.85em;color:#555}\n");
}
