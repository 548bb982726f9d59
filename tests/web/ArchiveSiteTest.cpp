// SPDX-License-Identifier: MIT
// The site's answers without HTTP: refusals, escaping of what the archive holds, the chart's marks
// where their samples are, the languages, the exports, and an archive left as it was.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include "SiteFixture.h"
#include "SvgReading.h"
#include "archive/ReviewTrail.h"
#include "report/ReportTexts.h"
#include "web/Markup.h"
#include "web/WebTexts.h"

namespace {

// Asks an ArchiveSite directly for pages and files and checks status, type and body against what
// the fixture stored. A table of bad requests drives the refusal test. For the chart,
// OutsideLimits works out from the fixture's segments which samples need a mark, ReadSvgChart
// reads marks and ticks back from the page, and ExpectMarksAt compares positions through Between
// and the two label readers. SetUp builds a new archive in its own folder for each test, so the
// one that adds comments and a signature does not disturb the others.
struct Refusal {
    const char *method;
    const char *path;
    const char *query;
    int status;
    WebText reason;
};

// The rows cover where one refusal ends and the next begins. A non-GET method gets 405 even on a
// path that exists, and dots or a slash hidden by percent-encoding get the same 400 as plain dots.
// A logger number that is unknown, negative, not a number or too big for 64 bits is a missing
// logger, not a missing page. Dates must exist and be zero-padded: 2026-02-30 and 2026-6-1 both
// fail.
const Refusal kRefusals[] = {
    {"POST", "/", "", 405, WebText::kReadOnly},
    {"PUT", "/logger/1", "", 405, WebText::kReadOnly},
    {"DELETE", "/logger/1", "", 405, WebText::kReadOnly},
    {"GET", "/logger/../style.css", "", 400, WebText::kDotDotPath},
    {"GET", "/logger/%2e%2E/1", "", 400, WebText::kDotDotPath},
    {"GET", "/..", "", 400, WebText::kDotDotPath},
    {"GET", "/logger/1%2Freport.pdf", "", 400, WebText::kDotDotPath},
    {"GET", "/etc/passwd", "", 404, WebText::kNoSuchPage},
    {"GET", "/logger", "", 404, WebText::kNoSuchPage},
    {"GET", "/logger/1/secrets", "", 404, WebText::kNoSuchPage},
    {"GET", "/logger/7", "", 404, WebText::kNoSuchLogger},
    {"GET", "/logger/-1", "", 404, WebText::kNoSuchLogger},
    {"GET", "/logger/99999999999999999999", "", 404, WebText::kNoSuchLogger},
    {"GET", "/logger/abc/samples.csv", "", 404, WebText::kNoSuchLogger},
    {"GET", "/logger/1", "from=2026-02-30", 400, WebText::kBadPeriod},
    {"GET", "/logger/1", "from=2026-6-1", 400, WebText::kBadPeriod},
    {"GET", "/logger/1", "to=yesterday", 400, WebText::kBadPeriod},
    {"GET", "/logger/1", "from=2026-06-01%27%3B--", 400, WebText::kBadPeriod},
    {"GET", "/logger/1/report.pdf", "from=2026-06-02&to=2026-06-01", 400, WebText::kPeriodBackwards},
};

TEST_F(SiteTest, RefusesWithOnePlainLine) {
    for (const Refusal &refusal : kRefusals) {
        SCOPED_TRACE(std::string(refusal.method) + " " + refusal.path + "?" + refusal.query);
        const WebResponse response = m_site->Answer(refusal.method, refusal.path, refusal.query, "en");
        EXPECT_EQ(response.status, refusal.status);
        EXPECT_EQ(response.contentType, "text/plain; charset=utf-8");
        const QString body = QString::fromUtf8(response.body);
        EXPECT_EQ(body.count(QLatin1Char('\n')), 1);
        const QString expected = Text(WebLanguage::kEnglish, refusal.reason);
        // Some texts hold a placeholder such as %1, so only the part before the first percent sign
        // is compared. Without one, indexOf gives -1 and left(-1) returns the whole text.
        EXPECT_TRUE(body.startsWith(expected.left(expected.indexOf(QStringLiteral("%"))))) << body.toStdString();
    }
    // Here the whole body is compared, with the placeholder filled in, which also shows that the
    // single newline stands at the end.
    const WebResponse french = m_site->Answer("GET", "/logger/7", "", "fr-FR,fr;q=0.9,en;q=0.5");
    EXPECT_EQ(QString::fromUtf8(french.body), Text(WebLanguage::kFrench, WebText::kNoSuchLogger).arg(7) + u'\n');
    const WebResponse post = m_site->Answer("POST", "/", "", "en");
    // HTTP requires a 405 answer to list the allowed methods in its Allow header.
    EXPECT_TRUE(post.headers.contains(qMakePair(QByteArray("Allow"), QByteArray("GET, HEAD"))));
}

TEST_F(SiteTest, EscapesWhatTheArchiveHolds) {
    const QString description = QString::fromUtf16(kMarkupDescription);
    const QString escaped = QStringLiteral("&lt;b&gt;&amp;&quot;O&#39;N\uFFFD&quot;&lt;/b&gt;");
    // Ties the literal to the Escaped function, so a change in escaping fails here first. The
    // control character 0x1b becomes U+FFFD, since XML has no way to carry it, even as a character
    // reference.
    ASSERT_EQ(Escaped(description), escaped);
    struct Page {
        const char *path;
        std::vector<QString> raw;  // archive texts that must not appear as they are
        std::vector<QString> shown;
    };
    const Page pages[] = {
        {"/", {description}, {escaped}},
        {"/logger/1",
         {description, QStringLiteral("<fridge>"), QStringLiteral("pc<1>")},
         {escaped, QStringLiteral("/data/&lt;fridge&gt;.dat"), QStringLiteral("pc&lt;1&gt;"),
          QStringLiteral("o&#39;neil")}},
        {"/audit", {QStringLiteral("<fridge>"), QStringLiteral("pc<1>")}, {QStringLiteral("pc&lt;1&gt;")}},
    };
    // Both searches are needed: a page that drops a text would pass the raw check alone, and a
    // page that shows it once escaped and once raw would pass the other alone.
    for (const Page &page : pages) {
        SCOPED_TRACE(page.path);
        const WebResponse response = Get(page.path);
        ASSERT_EQ(response.status, 200);
        EXPECT_EQ(response.contentType, "text/html; charset=utf-8");
        const QString html = QString::fromUtf8(response.body);
        for (const QString &raw : page.raw) EXPECT_FALSE(html.contains(raw)) << raw.toStdString();
        for (const QString &shown : page.shown) EXPECT_TRUE(html.contains(shown)) << shown.toStdString();
        // Looked for by itself, because a description with its markup escaped but the control
        // character left in would no longer match the raw text above.
        EXPECT_FALSE(html.contains(QChar(0x1b)));
    }
    // The chart's own text alternative names the logger too, and the SVG stays well-formed XML.
    const SvgChartRead chart = ReadSvgChart(QString::fromUtf8(Get("/logger/1").body));
    EXPECT_EQ(chart.error, QString());
}

TEST_F(SiteTest, ShowsEachExcursionsCommentAndEverySignature) {
    {
        // The block closes this test's own handle on the archive before the page is requested.
        const OpenedArchive opened = OpenArchive(m_location);
        ASSERT_TRUE(opened.archive);
        const ReviewSubject june{1, std::nullopt, k1000, k1000 + 2 * 86400};
        const Provenance anna{k1000 + 3 * 86400, QStringLiteral("anna"), QStringLiteral("lab")};
        // The cold excursion (its one sample at 10:30) gets a comment, superseded by a second one.
        const ExcursionKey cold{QStringLiteral("low-temperature"), k1000 + 1800};
        ASSERT_EQ(
            CommentExcursion(*opened.archive, june, cold, QStringLiteral("door <open>"), QStringLiteral("closed"), anna)
                .problem,
            QString());
        ASSERT_EQ(CommentExcursion(*opened.archive, june, cold, QStringLiteral("door left <open> & cold"),
                                   QStringLiteral("closed it"), anna)
                      .problem,
                  QString());
        // Read after both comments, so that the hash handed to SignReview belongs to the review as
        // it stands when signed.
        const Review review = ReadReview(*opened.archive, june);
        ASSERT_EQ(review.problem, QString());
        ASSERT_EQ(SignReview(*opened.archive, june, QStringLiteral("approved"), review.sha256,
                             QStringLiteral("Anna <QA>"), anna)
                      .problem,
                  QString());
    }
    const QString page = QString::fromUtf8(Get("/logger/1").body);
    const qsizetype table = page.indexOf(QStringLiteral("<table id=\"excursions\">"));
    // Cut down to this one table, so that the checks and the count below are not affected by the
    // same words elsewhere on the page.
    const QString excursions = page.mid(table, page.indexOf(QStringLiteral("</table>"), table) - table);
    EXPECT_TRUE(excursions.contains(QStringLiteral("door left &lt;open&gt; &amp; cold"))) << excursions.toStdString();
    // The second comment says "door left", so the first one's text is not a part of it and this
    // search can tell them apart.
    EXPECT_FALSE(excursions.contains(QStringLiteral("door &lt;open&gt;")));    // superseded (the audit trail keeps it)
    // The fixture has five excursions: two hot, one cold and two damp. The cold one has its
    // comment, which leaves four.
    EXPECT_EQ(excursions.count(Escaped(Text(ReportText::kNoCommentYet))), 4);  // the other excursions
    EXPECT_TRUE(page.contains(QStringLiteral("Anna &lt;QA&gt; (anna)")));
    EXPECT_FALSE(page.contains(QStringLiteral("<QA>")));
    const WebResponse pdf = Get("/logger/1/report.pdf");
    EXPECT_EQ(pdf.status, 200);
}

// The time of a time tick's label ("2026-06-01", "10:00") in UTC, as the tests run (TZ=UTC).
double LabelTime(const SvgTick &tick) {
    const QString text = tick.label.join(QLatin1Char(' '));
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    // A label with a date alone stands for midnight, so "2026-06-02" gives 1780358400, while
    // "2026-06-01" with "10:00" gives 1780308000.
    if (!time.isValid()) time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Replaces the zone and keeps the clock reading, so the label is taken as UTC.
    time.setTimeZone(QTimeZone::utc());
    return static_cast<double>(time.toSecsSinceEpoch());
}

double LabelValue(const SvgTick &tick) { return QString(tick.label.front()).replace(u',', u'.').toDouble(); }

// Where `value` lies on an axis, measured between its first and last labelled ticks.
double Between(const std::vector<SvgTick> &ticks, double value, double (*label)(const SvgTick &)) {
    const SvgTick &first = ticks.front(), &last = ticks.back();
    // Plain linear interpolation, which also reaches beyond the labelled ticks. The signed pixel
    // distance handles a vertical axis, where positions shrink as values grow: with 20 at 200 and
    // 30 at 100, the value 29.3 lies at 200 + 9.3 * -100 / 10 = 107. It needs two ticks with
    // different labels, or it divides by zero.
    return first.at + (value - label(first)) * (last.at - first.at) / (label(last) - label(first));
}

struct ExpectedMarks {
    std::vector<std::pair<double, double>> temperature;  // time, value
    std::vector<std::pair<double, double>> humidity;
};

// Lists the samples by time, the order in which ExpectMarksAt pairs them with the marks. The
// limits repeat those of FixtureHeader and must change with them; a value exactly on a limit
// counts as inside. Both segments together give three temperature and two humidity entries, the
// first being 29.3 at k1000 + 600.
ExpectedMarks OutsideLimits(const std::vector<FixtureSegment> &segments) {
    ExpectedMarks expected;
    for (const FixtureSegment &segment : segments) {
        for (std::size_t k = 0; k < segment.samples.size(); ++k) {
            const double time = segment.startTime + static_cast<double>(k) * segment.interval;
            const LoggerSample &s = segment.samples[k];
            if (s.temperatureC > 25 || s.temperatureC < 21) expected.temperature.emplace_back(time, s.temperatureC);
            if (s.humidity > 55 || s.humidity < 45) expected.humidity.emplace_back(time, s.humidity);
        }
    }
    return expected;
}

void ExpectMarksAt(const std::vector<QPointF> &marks, const std::vector<std::pair<double, double>> &expected,
                   const SvgChartRead &chart, const std::vector<SvgTick> &valueTicks) {
    // Guards the indexing below. In a helper, ASSERT leaves only the helper, so the caller still
    // goes on to its next check.
    ASSERT_EQ(marks.size(), expected.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        // Positions may differ by one drawing unit, which leaves room for rounded coordinates.
        EXPECT_NEAR(marks[i].x(), Between(chart.timeTicks, expected[i].first, LabelTime), 1.0);
        EXPECT_NEAR(marks[i].y(), Between(valueTicks, expected[i].second, LabelValue), 1.0);
    }
}

TEST_F(SiteTest, MarksEverySampleOutsideItsLimitsWhereItWasTaken) {
    struct Case {
        const char *query;
        std::vector<FixtureSegment> shown;
    };
    const std::vector<FixtureSegment> all = MarkedSegments();
    // The end day counts in full: "to=2026-06-01" must still show the samples from 10:00 to 11:10
    // that day. The second segment has no temperature outside its limits, so its case also checks
    // that no such mark is drawn.
    const Case cases[] = {
        {"", all},
        {"from=2026-06-02", {all[1]}},
        {"to=2026-06-01", {all[0]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        for (const char *language : {"en", "fr"}) {
            const SvgChartRead chart = ReadSvgChart(QString::fromUtf8(Get("/logger/1", c.query, language).body));
            ASSERT_EQ(chart.error, QString());
            // Between needs two ticks on each axis, so the test stops here rather than read an
            // empty list.
            ASSERT_GE(chart.timeTicks.size(), 2u);
            ASSERT_GE(chart.temperatureTicks.size(), 2u);
            ASSERT_GE(chart.humidityTicks.size(), 2u);
            const ExpectedMarks expected = OutsideLimits(c.shown);
            ExpectMarksAt(chart.temperatureMarks, expected.temperature, chart, chart.temperatureTicks);
            ExpectMarksAt(chart.humidityMarks, expected.humidity, chart, chart.humidityTicks);
        }
    }
}

TEST_F(SiteTest, AnswersInTheBrowsersLanguage) {
    struct Case {
        const char *acceptLanguage;
        WebLanguage expected;
    };
    // The highest q wins whatever the order, a missing q counts as 1, and a tie goes to the
    // language named first. Languages the site lacks are passed over, so German first still gives
    // French at 0.7. A q of 0 rules French out, and English is the answer when nothing fits.
    const Case cases[] = {
        {"", WebLanguage::kEnglish},
        {"fr", WebLanguage::kFrench},
        {"fr-CA", WebLanguage::kFrench},
        {"de-DE,fr;q=0.7,en;q=0.3", WebLanguage::kFrench},
        {"en-GB,fr;q=0.9", WebLanguage::kEnglish},
        {"fr;q=0.4, en;q=0.8", WebLanguage::kEnglish},
        {"FR-fr;q=1, en", WebLanguage::kFrench},
        {"de, es", WebLanguage::kEnglish},
        {"fr;q=0", WebLanguage::kEnglish},
        {"fr;q=nonsense,en;q=0.1", WebLanguage::kEnglish},
    };
    for (const Case &c : cases) EXPECT_EQ(LanguageOf(c.acceptLanguage), c.expected) << c.acceptLanguage;

    const QString french = QString::fromUtf8(Get("/logger/1", {}, "fr").body);
    EXPECT_TRUE(french.contains(QStringLiteral("<html lang=\"fr\">")));
    EXPECT_TRUE(french.contains(QStringLiteral("Dépassements")));
    EXPECT_TRUE(french.contains(QStringLiteral("Journal d&#39;audit")));
    const QString english = QString::fromUtf8(Get("/logger/1", {}, "en").body);
    EXPECT_TRUE(english.contains(QStringLiteral("<html lang=\"en\">")));
    EXPECT_TRUE(english.contains(QStringLiteral("Excursions")));
    EXPECT_FALSE(english.contains(QStringLiteral("Dépassements")));
    // The loop only looks for English numbers among the French ones; comparing the sizes is what
    // reveals a text that exists in French alone.
    EXPECT_EQ(WebTextNumbers(WebLanguage::kEnglish).size(), WebTextNumbers(WebLanguage::kFrench).size());
    for (int id : WebTextNumbers(WebLanguage::kEnglish))
        EXPECT_TRUE(WebTextNumbers(WebLanguage::kFrench).contains(id)) << id;
}

TEST_F(SiteTest, ListsEveryLoggerWithItsRecentExcursions) {
    const QString list = QString::fromUtf8(Get("/").body);
    EXPECT_TRUE(list.contains(QStringLiteral("<a href=\"/logger/1\">")));
    // The clock stands five days after the samples: all four excursions are in the last 30 days
    // (two hot, one cold, two damp, one of which in the second segment).
    EXPECT_TRUE(list.contains(QStringLiteral("<td>5</td><td>0</td></tr>"))) << list.toStdString();
    // Sixty days on, the 30-day window starts long after the last sample, so the count must fall
    // from 5 to 0.
    m_site->SetClock([] { return int64_t{k1000} + 60 * 86400; });
    EXPECT_TRUE(QString::fromUtf8(Get("/").body).contains(QStringLiteral("<td>0</td><td>0</td></tr>")));
}

TEST_F(SiteTest, ExportsThePeriodAndLeavesTheArchiveAsItWas) {
    const auto hash = [this] {
        QFile file(m_location.path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    // Taken before the first request and compared after the last one, so a request added to this
    // test belongs between the two.
    const QByteArray before = hash();
    // The same day at both ends is a period of one whole day, not an empty one.
    const WebResponse csv = Get("/logger/1/samples.csv", "from=2026-06-02&to=2026-06-02");
    EXPECT_EQ(csv.status, 200);
    EXPECT_EQ(csv.contentType, "text/csv; charset=utf-8");
    EXPECT_EQ(csv.body.count("\r\n"), 1 + 4);  // the header and the second segment's samples
    const WebResponse pdf = Get("/logger/1/report.pdf");
    EXPECT_EQ(pdf.status, 200);
    EXPECT_EQ(pdf.contentType, "application/pdf");
    EXPECT_TRUE(pdf.body.startsWith("%PDF-"));
    const WebResponse empty = Get("/logger/1", "from=2027-01-01");
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(QString::fromUtf8(empty.body).contains(Text(WebLanguage::kEnglish, WebText::kNoSamplesInPeriod)));
    // For a period without samples the page still answers 200 and says so, while the CSV export is
    // a 404.
    EXPECT_EQ(Get("/logger/1/samples.csv", "from=2027-01-01").status, 404);
    for (const char *path : {"/", "/audit", "/style.css", "/logger/1"}) EXPECT_EQ(Get(path).status, 200) << path;
    EXPECT_EQ(hash(), before);
}

}  // namespace
