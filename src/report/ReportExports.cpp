// SPDX-License-Identifier: MIT
#include "report/ReportExports.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <memory>
#include <span>

#include "datafile/CsvExport.h"
#include "files/AtomicFile.h"
#include "platform/PathBytes.h"
#include "report/ChartPicture.h"
#include "report/ReportDocument.h"
#include "report/ReportTexts.h"

namespace {

constexpr int kPdfResolution = 300;

// Through the atomic writer, which takes the name's own bytes: Qt's file classes cannot open a
// name that is not UTF-8.
bool WriteWhole(const QString &path, const QByteArray &bytes) {
    return WriteFileAtomically(PathToBytes(path),
                               std::span(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()));
}

}  // namespace

bool ExportCsv(const QString &path, const DataFileContent &content, const DisplayUnits &units) {
    return WriteCsvFile(PathToBytes(path), content, {.fahrenheit = units.fahrenheit, .utc = units.utc});
}

bool ExportPng(const QString &path, const std::shared_ptr<const DataFileContent> &content, const QString &fileName,
               const DisplayUnits &units) {
    QByteArray png;
    QBuffer buffer(&png);
    return buffer.open(QIODevice::WriteOnly) && ChartPicture(content, fileName, units).save(&buffer, "PNG") &&
           WriteWhole(path, png);
}

QByteArray ReportPdf(const ReportSource &source, const DisplayUnits &units) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setResolution(kPdfResolution);
    writer.setTitle(Text(ReportText::kReportTitle) + QStringLiteral(" — ") +
                    DescriptionText(source.content->segments.front().header));
    writer.setCreator(Text(ReportText::kTitle) + QLatin1Char(' ') + QStringLiteral(QM471_VERSION));
    PaintReport(writer, source, units);
    buffer.close();
    return pdf;
}

bool ExportPdf(const QString &path, const ReportSource &source, const DisplayUnits &units) {
    const QByteArray pdf = ReportPdf(source, units);
    return !pdf.isEmpty() && WriteWhole(path, pdf);
}
