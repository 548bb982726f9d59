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

// Turns the sources shown into files of three kinds. The picture and the report are drawn into a
// byte array in memory and passed to WriteWhole, which takes an empty array as a failed drawing;
// the CSV goes straight to its own writer. Each way hands the writer the input files along with
// the output's name.
constexpr int kPdfResolution = 300;

// Through the atomic writer, which takes the name's own bytes: Qt's file classes cannot open a
// name that is not UTF-8.
std::vector<std::filesystem::path> InputPaths(const QStringList &inputs) {
    std::vector<std::filesystem::path> paths;
    for (const QString &input : inputs) paths.push_back(PathToBytes(input));
    return paths;
}

bool WriteWhole(const QString &path, const QStringList &inputs, const QByteArray &bytes, std::error_code &error) {
    if (bytes.isEmpty()) {  // the drawing in memory failed
        error = std::make_error_code(std::errc::not_enough_memory);
        return false;
    }
    return WriteFileAtomically(PathToBytes(path),
                               std::span(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()), error,
                               InputPaths(inputs));
}

}  // namespace

bool ExportCsv(const QString &path, const std::vector<ChartSource> &sources, const QStringList &inputs,
               const DisplayUnits &units, bool semicolons, std::error_code &error) {
    std::vector<CsvSource> written;
    // CsvSource gets a bare pointer to each content; `sources` keeps the contents alive until
    // WriteCsvFile returns.
    for (const ChartSource &source : sources) written.push_back({source.name.toStdString(), source.content.get()});
    return WriteCsvFile(PathToBytes(path), written,
                        {.fahrenheit = units.fahrenheit, .utc = units.utc, .semicolons = semicolons}, error,
                        InputPaths(inputs));
}

bool ExportPng(const QString &path, const std::vector<ChartSource> &sources, const QStringList &inputs,
               const DisplayUnits &units, std::error_code &error) {
    QByteArray png;
    QBuffer buffer(&png);
    // Encoding can fail with some bytes already in the array. Clearing it makes WriteWhole report
    // a failure instead of writing part of a picture.
    if (!buffer.open(QIODevice::WriteOnly) || !ChartPicture(sources, units).save(&buffer, "PNG")) png.clear();
    return WriteWhole(path, inputs, png, error);
}

QByteArray ReportPdf(const ReportSource &source, const DisplayUnits &units) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Of A4's 210 by 297 mm this leaves 180 by 267 mm to paint on. At 300 dots per inch the width
    // is 180 / 25.4 * 300, about 2126 dots.
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setResolution(kPdfResolution);
    // front() needs a segment, so the content must be usable before a report is asked for.
    writer.setTitle(Text(ReportText::kReportTitle) + QStringLiteral(" — ") +
                    DescriptionText(source.content->segments.front().header));
    writer.setCreator(Text(ReportText::kTitle) + QLatin1Char(' ') + QStringLiteral(QM471_VERSION));
    PaintReport(writer, source, units);
    buffer.close();
    return pdf;
}

bool ExportPdf(const QString &path, const ReportSource &source, const DisplayUnits &units, std::error_code &error) {
    return WriteWhole(path, {source.file.path}, ReportPdf(source, units), error);
}
