// SPDX-License-Identifier: MIT
#include "report/ReportExports.h"

#include <QImage>
#include <QPdfWriter>
#include <QSaveFile>
#include <memory>

#include "datafile/CsvExport.h"
#include "report/ReportChart.h"
#include "report/ReportDocument.h"
#include "report/ReportTexts.h"

namespace {

constexpr int kPngWidth = 1600;
constexpr int kPngHeight = 900;
constexpr int kPdfResolution = 300;

}  // namespace

bool ExportCsv(const QString &path, const DataFileContent &content, const DisplayUnits &units) {
    return WriteCsvFile(path.toStdString(), content, {.fahrenheit = units.fahrenheit, .utc = units.utc});
}

bool ExportPng(const QString &path, const std::shared_ptr<const DataFileContent> &content, const DisplayUnits &units) {
    ReportChart chart;
    chart.resize(kPngWidth, kPngHeight);
    chart.Show(content, units);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && chart.grab().toImage().save(&file, "PNG") && file.commit();
}

bool ExportPdf(const QString &path, const std::shared_ptr<const DataFileContent> &content, const QString &fileName,
               const DisplayUnits &units) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(kPdfResolution);
        writer.setTitle(Text(ReportText::kReportTitle));
        writer.setCreator(Text(ReportText::kTitle));
        PaintReport(writer, content, fileName, units);
    }
    return file.commit();
}
