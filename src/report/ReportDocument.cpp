// SPDX-License-Identifier: MIT
#include "report/ReportDocument.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <algorithm>

#include "datafile/Excursions.h"
#include "datafile/Statistics.h"
#include "report/ExcursionText.h"
#include "report/LoggerFacts.h"
#include "report/PrintedChart.h"
#include "report/ReportPages.h"
#include "report/ReportTexts.h"
#include "report/ReviewPrint.h"
#include "report/StatisticsText.h"

namespace {

// Lays out and paints the measurement report of a data file or an archive history onto a paged
// device. PaintReport works in two passes: DocumentBuilder first measures each text, table row and
// box against the device and hands it to ReportPages as a height and a painting callback, then
// ReportPages::Paint runs with the one QPainter and a footer callback. The Add functions each
// write one section through the builder, so the order of their calls is the order on paper. The
// callbacks run after the builder's methods have returned, so they hold copies of what they draw.
constexpr double kTitlePoints = 16;
constexpr double kDescriptionPoints = 12;
constexpr double kFactPoints = 9.5;
constexpr double kHeadingPoints = 11;
constexpr double kBodyPoints = 9;
constexpr double kTablePoints = 7.5;
constexpr double kFooterPoints = 7.5;
constexpr double kFixedPoints = 7;    // a SHA-256 on one line beside its label
constexpr double kLabelShare = 0.42;  // of the width, for the labels of labelled lines
constexpr int kSegmentsPerTable = 2;  // columns of segment figures beside the labels
const QColor kRuleColor(0x99, 0x99, 0x99);
const QColor kHeaderShade(0xE4, 0xE4, 0xE4);
const QColor kRowShade(0xF4, 0xF4, 0xF4);
const QColor kWarningShade(0xFF, 0xF3, 0xCD);
const QColor kWarningText(0x66, 0x1A, 0x00);

// Sizes are in points, so the text keeps its physical size whatever the device's resolution. The
// fixed face is for hashes and commands, where characters must be told apart and lined up.
QFont ReportFont(double points, bool bold = false, bool fixed = false) {
    QFont font(fixed ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// What the builder writes: a text in a font, with its drawing flags.
struct Cell {
    QString text;
    QFont font;
    int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
};

// Turns the report's lines, tables and boxes into page blocks, measured on the device they are
// painted on.
class DocumentBuilder {
public:
    explicit DocumentBuilder(ReportPages &pages) : m_pages(pages) {}

    // Converts to the device's own units through its vertical resolution: at 1200 dpi, 1.5 mm is
    // 1.5 * 1200 / 25.4, about 71 units. The builder uses the result for horizontal padding too,
    // which relies on both resolutions being alike.
    double Millimetres(double mm) const { return mm * m_pages.Device().logicalDpiY() / 25.4; }
    double Width() const { return m_pages.Width(); }

    // The height the text takes once wrapped to `width`, with the metrics of the target device
    // rather than the screen. The font, flags and width must be those the cell is later drawn
    // with, or the lines break elsewhere and the text outgrows its block.
    double TextHeight(const Cell &cell, double width) const {
        const QFontMetricsF metrics(cell.font, &m_pages.Device());
        // The box is practically endless downwards, so only the width limits the layout and the
        // full wrapped height comes back.
        const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e9), cell.flags, cell.text);
        // An empty text has no height of its own; one line of the font is the least, so an empty
        // cell still holds its place.
        return std::max(box.height(), metrics.height());
    }

    void Space(double mm) {
        // A gap is a block like the others, with a callback that draws nothing.
        m_pages.Add(Millimetres(mm), [](QPainter &, const QRectF &) {});
    }

    void Line(const Cell &cell, bool keepWithNext = false) {
        // The extra 15% falls below the text, which is drawn from the top of its block, and parts
        // it from the next one.
        const double height = TextHeight(cell, Width()) * 1.15;
        m_pages.Add(
            height, [cell](QPainter &painter, const QRectF &box) { Draw(painter, box, cell); }, keepWithNext);
    }

    void Heading(const QString &text) {
        Space(3);
        // Kept with the next block, so that a heading isn't left alone at the foot of a page. The
        // block that follows should therefore be content, not another gap.
        Line({text, ReportFont(kHeadingPoints, true)}, true);
    }

    // One block for label and value side by side, as tall as the taller of the two. With a width
    // of 1000 the label wraps within 420 and the value within 580. `points` sizes the label only;
    // the value brings its own font.
    void Labelled(const QString &label, const Cell &value, double points) {
        const Cell labelCell{label, ReportFont(points)};
        const double labelWidth = Width() * kLabelShare;
        const double height =
            std::max(TextHeight(labelCell, labelWidth), TextHeight(value, Width() - labelWidth)) * 1.1;
        // The label width is captured as measured, so the painted columns wrap just as the height
        // was worked out.
        m_pages.Add(height, [labelCell, value, labelWidth](QPainter &painter, const QRectF &box) {
            Draw(painter, QRectF(box.left(), box.top(), labelWidth, box.height()), labelCell);
            Draw(painter, QRectF(box.left() + labelWidth, box.top(), box.width() - labelWidth, box.height()), value);
        });
    }

    void Labelled(const QList<StatisticsLine> &lines, double points) {
        for (const StatisticsLine &line : lines) Labelled(line.label, {line.value, ReportFont(points)}, points);
    }

    // A warning stands out on a shaded ground, in dark red, so it is not read past.
    void Warning(const QString &text) {
        const Cell cell{text, ReportFont(kBodyPoints, true)};
        const double pad = Millimetres(1.5);
        const double height = TextHeight(cell, Width() - 2 * pad) + 2 * pad;
        // The block is 1 mm taller than its shaded ground, which leaves a white gap between
        // warnings that follow one another. The callback shades the captured `height`, not the
        // whole box, for that reason.
        m_pages.Add(height + Millimetres(1), [cell, pad, height](QPainter &painter, const QRectF &box) {
            const QRectF ground(box.left(), box.top(), box.width(), height);
            painter.fillRect(ground, kWarningShade);
            painter.setFont(cell.font);  // the font it was measured in
            painter.setPen(kWarningText);
            painter.drawText(ground.adjusted(pad, pad, -pad, -pad), cell.flags, cell.text);
        });
    }

    void Chart(const std::shared_ptr<const DataFileContent> &content, const DisplayUnits &units) {
        // The full width is used and the height follows from the printed chart's proportions, so
        // the chart isn't stretched.
        const double height = Width() * kPrintedChartHeight / kPrintedChartWidth;
        // The shared pointer is captured by value, which keeps the content alive until the chart
        // is painted.
        m_pages.Add(height, [content, units](QPainter &painter, const QRectF &box) {
            PaintPrintedChart(painter, box, content, units);
        });
    }

    // A table's header, repeated on each page its rows run onto; `shares` of the width per column.
    void TableHeader(const QStringList &cells, const std::vector<double> &shares) {
        const std::vector<Cell> row = Row(cells, true);
        // Stays in force for the rows added next until EndTable ends it; without that call the
        // header would go on repeating over the sections after the table.
        m_pages.BeginRepeat(RowHeight(row, shares),
                            [row, shares, pad = Padding()](QPainter &painter, const QRectF &box) {
                                painter.fillRect(box, kHeaderShade);
                                DrawRow(painter, box, row, shares, pad);
                            });
    }

    // `shares` needs at least as many entries as there are cells, since both measuring and drawing
    // index it by cell. It may differ from the header's: a single cell with {1.0} gives a row
    // across the full width.
    void TableRow(const QStringList &cells, const std::vector<double> &shares, bool shaded) {
        const std::vector<Cell> row = Row(cells, false);
        m_pages.Add(RowHeight(row, shares),
                    [row, shares, shaded, pad = Padding()](QPainter &painter, const QRectF &box) {
                        if (shaded) painter.fillRect(box, kRowShade);
                        DrawRow(painter, box, row, shares, pad);
                    });
    }

    void EndTable() { m_pages.EndRepeat(); }

    // Lines to sign on by hand, kept on one page.
    void SignatureLines(const QStringList &labels) {
        const double lineHeight = Millimetres(11);
        const double above = Millimetres(2);  // from the line to the bottom of the block's share
        const double rule = Millimetres(0.2);
        const QFont font = ReportFont(kBodyPoints);
        // One block for all the lines is what keeps them together. With 11 mm a line and the rule
        // 2 mm above the end of its share, three labels take 33 mm, with rules at 9, 20 and 31 mm.
        m_pages.Add(
            lineHeight * labels.size(), [labels, lineHeight, above, rule, font](QPainter &painter, const QRectF &box) {
                const double labelWidth = box.width() * 0.2;
                for (int i = 0; i < labels.size(); ++i) {
                    const double baseline = box.top() + (i + 1) * lineHeight - above;
                    // The label is aligned to the bottom of the lower half of its line's height,
                    // so it sits on the level of the rule and leaves room above for handwriting.
                    Draw(painter, QRectF(box.left(), baseline - lineHeight / 2, labelWidth, lineHeight / 2),
                         {labels[i], font, Qt::AlignLeft | Qt::AlignBottom});
                    // Set anew for each line, because Draw has just replaced the pen with a plain
                    // black one.
                    painter.setPen(QPen(Qt::black, rule));
                    painter.drawLine(QPointF(box.left() + labelWidth, baseline), QPointF(box.right(), baseline));
                }
            });
    }

    // Sets font and pen on every call, as the painter still carries those of whatever was painted
    // before. Being static, it can be called from callbacks that hold no builder.
    static void Draw(QPainter &painter, const QRectF &box, const Cell &cell) {
        painter.setFont(cell.font);
        painter.setPen(Qt::black);
        painter.drawText(box, cell.flags, cell.text);
    }

private:
    std::vector<Cell> Row(const QStringList &cells, bool bold) const {
        std::vector<Cell> row;
        for (const QString &text : cells)
            row.push_back({text, ReportFont(kTablePoints, bold), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap});
        return row;
    }

    double Padding() const { return Millimetres(0.8); }

    // The tallest cell decides, each measured at its column's width less the padding on both
    // sides; the padding above and below is added once for the row.
    double RowHeight(const std::vector<Cell> &row, const std::vector<double> &shares) const {
        double height = 0;
        for (std::size_t i = 0; i < row.size(); ++i)
            height = std::max(height, TextHeight(row[i], Width() * shares[i] - 2 * Padding()));
        return height + 2 * Padding();
    }

    static void DrawRow(QPainter &painter, const QRectF &box, const std::vector<Cell> &row,
                        const std::vector<double> &shares, double pad) {
        double x = box.left();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const double width = box.width() * shares[i];
            // The width matches the one RowHeight measured with. The bottom padding isn't cut off
            // here: the text is aligned to the top, so the space simply remains beneath it.
            Draw(painter, QRectF(x, box.top(), width, box.height()).adjusted(pad, pad, -pad, 0), row[i]);
            x += width;
        }
    }

    // Not owned; it must outlive the builder.
    ReportPages &m_pages;
};

// One numbered row per excursion, in the order given, or a single sentence when there are none.
// Comments are looked up only when there is a review.
void AddExcursions(DocumentBuilder &builder, const std::vector<Excursion> &excursions, const DisplayUnits &units,
                   const std::optional<Review> &review) {
    builder.Heading(Text(ReportText::kExcursions));
    if (excursions.empty()) {
        builder.Line({Text(ReportText::kNoExcursions), ReportFont(kBodyPoints)});
        return;
    }
    // Adds up to 1, one share for each of the six header cells.
    const std::vector<double> shares = {0.06, 0.2, 0.23, 0.23, 0.13, 0.15};
    builder.TableHeader({Text(ReportText::kNumber), Text(ReportText::kLimit), Text(ReportText::kStart),
                         Text(ReportText::kEnd), Text(ReportText::kDuration), Text(ReportText::kExtreme)},
                        shares);
    for (std::size_t i = 0; i < excursions.size(); ++i) {
        const Excursion &e = excursions[i];
        builder.TableRow({QString::number(i + 1), ExcursionLimitText(e.kind), TimeText(e.firstTime, units),
                          TimeText(e.lastTime, units), DurationText(e.seconds), ExtremeText(e, units)},
                         shares, i % 2 == 1);
        const QString comment = review ? PrintedComment(*review, e, units) : QString();
        // Takes the shade of the excursion above it, so the two read as one entry and the banding
        // still alternates by excursion.
        if (!comment.isEmpty()) builder.TableRow({comment}, {1.0}, i % 2 == 1);
    }
    builder.EndTable();
}

// The signatures the archive keeps, each with its meaning, time and hash, and what anyone checks
// them against.
void AddSignatures(DocumentBuilder &builder, const Review &review, const DisplayUnits &units) {
    builder.Heading(Text(ReportText::kSignatures));
    // A hash has no spaces to break at, so word wrapping would let a long one run past its column;
    // this flag breaks it between characters.
    const int anywhere = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    for (const PrintedLine &line : PrintedSignatures(review, units)) {
        switch (line.kind) {
            case PrintedLine::Kind::kLabelled:
                // Sets each labelled line apart from what precedes it, while the hash lines stay
                // close beneath.
                builder.Space(1);
                builder.Labelled(line.label, {line.value, ReportFont(kBodyPoints, true)}, kBodyPoints);
                break;
            case PrintedLine::Kind::kHash:
                builder.Labelled(line.label, {line.value, ReportFont(kFixedPoints, false, true), anywhere}, kBodyPoints);
                break;
            case PrintedLine::Kind::kWarning:
                builder.Warning(line.value);
                break;
            case PrintedLine::Kind::kText:
                builder.Line({line.value, ReportFont(kBodyPoints)});
                break;
        }
    }
}

// Puts the segments side by side, two to a table: five segments give tables of 1 and 2, 3 and 4,
// then 5 alone. A single segment gets a sentence instead, as its figures would repeat those of the
// whole.
void AddSegmentStatistics(DocumentBuilder &builder, const DataFileContent &content, const DisplayUnits &units,
                          bool history) {
    builder.Heading(Text(ReportText::kSegmentStatistics));
    if (content.segments.size() == 1) {
        builder.Line(
            {Text(history ? ReportText::kSingleSegmentHistory : ReportText::kSingleSegment), ReportFont(kBodyPoints)});
        return;
    }
    // One share for the labels and one for each of kSegmentsPerTable columns; a larger constant
    // needs more shares here, or the row code reads past the end. A last table with one segment
    // leaves the third share unused, so its columns line up with the tables above.
    const std::vector<double> shares = {0.34, 0.33, 0.33};
    for (std::size_t first = 0; first < content.segments.size(); first += kSegmentsPerTable) {
        const std::size_t end = std::min(first + kSegmentsPerTable, content.segments.size());
        QStringList header = {QString()};
        std::vector<QList<StatisticsLine>> columns;
        for (std::size_t s = first; s < end; ++s) {
            // Numbered from 1 across the tables, though the index into the segments starts at 0.
            header << Text(ReportText::kSegmentNumber).arg(s + 1);
            columns.push_back(StatisticsLines(SegmentStatistics(content, s), units));
        }
        if (first > 0) builder.Space(2);
        builder.TableHeader(header, shares);
        for (qsizetype row = 0; row < columns.front().size(); ++row) {
            // The labels come from the first column alone, so StatisticsLines has to return the
            // same lines in the same order for each segment of a table.
            QStringList cells = {columns.front()[row].label};
            for (const QList<StatisticsLine> &column : columns) cells << column[row].value;
            builder.TableRow(cells, shares, row % 2 == 1);
        }
        builder.EndTable();
    }
}

void AddFileIdentity(DocumentBuilder &builder, const FileIdentity &file) {
    builder.Heading(Text(ReportText::kTheFile));
    const int anywhere = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    builder.Labelled(Text(ReportText::kPath), {file.path, ReportFont(kBodyPoints), anywhere}, kBodyPoints);
    // Without a hash there is nothing to check the file against, so the warning replaces the size,
    // the hash and the command.
    if (file.sha256.isEmpty()) {
        builder.Warning(Text(ReportText::kNotIdentified));
        return;
    }
    // Groups the digits of the size as the report's language does, not as the machine's settings
    // say.
    const QLocale locale(ReportInFrench() ? QLocale::French : QLocale::English);
    builder.Labelled(Text(ReportText::kSize),
                     {Text(ReportText::kBytes).arg(locale.toString(file.size)), ReportFont(kBodyPoints)}, kBodyPoints);
    builder.Labelled(Text(ReportText::kSha256), {file.sha256, ReportFont(kFixedPoints, false, true), anywhere},
                     kBodyPoints);
    builder.Labelled(Text(ReportText::kToCheck),
                     {Sha256Command(file.path), ReportFont(kFixedPoints, false, true), anywhere}, kBodyPoints);
}

// A history from the archive: the head printed here stays in the audit trail as one row's hash, so a
// later rewrite of the whole chain shows against the paper.
void AddArchiveIdentity(DocumentBuilder &builder, const ArchiveOrigin &origin, const DisplayUnits &units) {
    builder.Heading(Text(ReportText::kTheArchive));
    const int anywhere = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    builder.Labelled(Text(ReportText::kArchive), {origin.location, ReportFont(kBodyPoints), anywhere}, kBodyPoints);
    builder.Labelled(Text(ReportText::kLogger), {origin.logger, ReportFont(kBodyPoints)}, kBodyPoints);
    builder.Labelled(Text(ReportText::kPeriod),
                     {Text(ReportText::kFromTo).arg(TimeText(origin.from, units), TimeText(origin.to, units)),
                      ReportFont(kBodyPoints)},
                     kBodyPoints);
    builder.Labelled(Text(ReportText::kChainHead), {origin.chainHead, ReportFont(kFixedPoints, false, true), anywhere},
                     kBodyPoints);
    builder.Labelled(Text(ReportText::kToCheck),
                     {Text(ReportText::kToCheckArchive), ReportFont(kFixedPoints, false, true)}, kBodyPoints);
    // Which files the history is made of, each as its audit row holds it, for an auditor to trace.
    builder.Heading(Text(ReportText::kHistoryDownloads));
    const QLocale locale(ReportInFrench() ? QLocale::French : QLocale::English);
    // The nine texts go into one arg call, which fills all places in a single pass. Chained calls
    // would take a "%1" within a file name or host for a place still to be filled.
    for (const DownloadSummary &download : origin.downloads)
        builder.Labelled(Text(ReportText::kDownloadNumber).arg(download.id),
                         {Text(ReportText::kDownloadFacts)
                              .arg(download.fileName, locale.toString(static_cast<qlonglong>(download.bytes)),
                                   download.sha256, download.provenance.osUser, download.provenance.host,
                                   TimeText(download.provenance.time, units),
                                   locale.toString(static_cast<qlonglong>(download.samples)),
                                   locale.toString(static_cast<qlonglong>(download.added)),
                                   locale.toString(static_cast<qlonglong>(download.differing))),
                          ReportFont(kBodyPoints), anywhere},
                         kBodyPoints);
}

}  // namespace

// The source must have content with at least one segment: the pointer is dereferenced at once and
// the first segment's header gives the description.
void PaintReport(QPagedPaintDevice &device, const ReportSource &source, const DisplayUnits &units) {
    const DataFileContent &content = *source.content;
    // Found once and used for both the logger facts and the excursion table, so the two can't
    // disagree.
    const std::vector<Excursion> excursions = FindExcursions(content);
    // Measured for the target device, like the body text, since the footer's height has to be
    // known before the pages are laid out.
    const QFontMetricsF footerMetrics(ReportFont(kFooterPoints), &device);
    ReportPages pages(device, footerMetrics.height() * 2);
    DocumentBuilder builder(pages);

    // The top of the first page, as it has always looked.
    builder.Line({Text(ReportText::kReportTitle), ReportFont(kTitlePoints, true)});
    builder.Line({DescriptionText(content.segments.front().header), ReportFont(kDescriptionPoints, true)});
    builder.Space(2);
    builder.Labelled(FileFactLines(content.segments, units), kFactPoints);
    // Whether the alarm held is known from an archive only; for a single file the facts get no
    // value.
    builder.Labelled(LoggerFactLines(content, excursions, source.archive ? source.archive->alarmHeld : std::nullopt),
                     kFactPoints);
    const QStringList warnings = LimitWarnings(content, units);
    if (!warnings.isEmpty()) builder.Space(1.5);
    for (const QString &warning : warnings) builder.Warning(warning);
    builder.Space(2);
    builder.Chart(source.content, units);
    builder.Heading(Text(source.archive ? ReportText::kWholeHistoryStatistics : ReportText::kWholeFileStatistics));
    builder.Labelled(StatisticsLines(FileStatistics(content), units), kBodyPoints);

    // Then as many pages as the rest takes.
    AddExcursions(builder, excursions, units, source.review);
    AddSegmentStatistics(builder, content, units, source.archive.has_value());
    if (source.archive)
        AddArchiveIdentity(builder, *source.archive, units);
    else
        AddFileIdentity(builder, source.file);
    // A review brings its recorded signatures; without one the report ends in blank lines to sign
    // by hand.
    if (source.review) {
        AddSignatures(builder, *source.review, units);
    } else {
        builder.Heading(Text(ReportText::kReview));
        builder.SignatureLines({Text(ReportText::kReviewedBy), Text(ReportText::kSignature), Text(ReportText::kDate)});
    }

    // Composed once before painting, so the same time stands on every page even if painting runs
    // past a minute or second. The four values are filled in one pass, which leaves a percent sign
    // in a file name alone.
    const QString made =
        Text(ReportText::kMadeFrom)
            .arg(TimeText(QDateTime::currentSecsSinceEpoch(), units), Text(ReportText::kTitle),
                 QStringLiteral(QM471_VERSION),
                 source.archive ? ArchiveSourceName(*source.archive) : QFileInfo(source.file.path).fileName());
    // Opened only now, when all blocks have been added; the measuring above needs the device but
    // no painter.
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    // Captures by reference, which holds because the footer text and metrics live until this
    // function returns.
    pages.Paint(painter, [&](QPainter &p, const QRectF &area, int page, int count) {
        // The text takes the lowest line height of the area and the rule lies 0.3 of a line above
        // it, so together they need 1.3 line heights of the two given to ReportPages.
        const QRectF line(area.left(), area.bottom() - footerMetrics.height(), area.width(), footerMetrics.height());
        // Width 0 makes a cosmetic pen, one device pixel wide at any resolution.
        p.setPen(QPen(kRuleColor, 0));
        p.drawLine(QPointF(area.left(), line.top() - footerMetrics.height() * 0.3),
                   QPointF(area.right(), line.top() - footerMetrics.height() * 0.3));
        p.setFont(ReportFont(kFooterPoints));
        // Back to black after the grey rule, or the footer text would be grey as well.
        p.setPen(Qt::black);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, made);
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, Text(ReportText::kPageOf).arg(page).arg(count));
    });
}
