// SPDX-License-Identifier: MIT
// The chart program's window: menus, toolbar, the file's description and limits, the chart, the
// statistics of the file and of each segment, every sample in a table, and the status bar. What it
// is about is a data file or a logger's history from the archive; other files and histories may be
// added beside it on the chart, each with its own statistics column. The facts, the sample table and
// the exports are those of the first.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTableView>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "datafile/DataFileReader.h"
#include "report/ArchiveSource.h"
#include "report/ChartSource.h"
#include "report/ReportDocument.h"
#include "report/ReviewSource.h"
#include "report/ValueText.h"

class QAction;
class QMenu;
class QSplitter;
class QTabWidget;
class ReportChart;
class ReviewMenu;
class SampleTableModel;
class StatisticsModel;

class ReportWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ReportWindow(QWidget *parent = nullptr);
    ~ReportWindow() override;

    // Shows the file, or what is wrong with it. True when there is something to show.
    bool OpenFile(const QString &path);
    // Shows a history read from the archive instead of a file, or what is wrong with it.
    bool OpenHistory(const ArchiveRead &read);
    // Adds a file or a history beside what is shown; false (with the reason shown) when it cannot.
    bool AddFile(const QString &path);
    bool AddHistory(const ArchiveRead &read);
    void SetFahrenheit(bool fahrenheit);

    void OnOpenClicked();
    void OnOpenFromArchiveClicked();
    void OnAddFileClicked();
    void OnAddFromArchiveClicked();
    void OnExportCsvClicked();
    void OnExportPngClicked();
    void OnExportPdfClicked();
    void OnPrintClicked();
    void OnAboutClicked();

    ReportChart *Chart() const { return m_chart; }
    QTableView *StatisticsView() const { return m_statisticsView; }
    QTableView *SampleView() const { return m_sampleView; }
    QLabel *DescriptionLabel() const { return m_description; }
    QLabel *ProblemLabel() const { return m_problem; }
    QString SummaryText() const { return m_summary->text(); }
    const std::vector<ChartSource> &Overlays() const { return m_overlays; }
    ReviewMenu *Review() const { return m_review; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildMenus();
    void BuildPanels();
    void ShowContent();
    void ShowFileFacts();  // the labels, the title and the status bar
    void ShowProblem(const DataFileContent &content);
    void ShowMessage(const QString &message);
    std::optional<ArchiveRead> AskArchive(const QString &title);
    QString SourceName() const;
    ReportSource SourceForReport() const;
    std::optional<ReviewTarget> ReviewTargetShown() const;
    void RememberRecent(const QString &path);
    void FillRecentMenu();
    QString AskSavePath(const QString &filter, const QString &suffix);
    void ReportWriteFailure(const QString &path, const std::error_code &error);
    bool HasContent() const { return m_content && m_content->Usable(); }

    std::shared_ptr<const DataFileContent> m_content;
    QString m_path;
    std::optional<ArchiveOrigin> m_archive;  // when the content is a history from the archive
    std::vector<ChartSource> m_overlays;
    DisplayUnits m_units;
    ReportChart *m_chart;
    StatisticsModel *m_statisticsModel;
    SampleTableModel *m_sampleModel;
    QTableView *m_statisticsView;
    QTableView *m_sampleView;
    QLabel *m_description;
    QLabel *m_interval;
    QLabel *m_period;
    QLabel *m_segments;
    QLabel *m_temperatureLimits;
    QLabel *m_humidityLimits;
    QLabel *m_loggerUnit;
    QLabel *m_problem;
    QLabel *m_summary;
    QMenu *m_recentMenu;
    QAction *m_celsiusAction;
    QAction *m_fahrenheitAction;
    QList<QAction *> m_fileActions;  // need an open file or history
    QTabWidget *m_tabs;
    ReviewMenu *m_review;
    QSplitter *m_splitter;
    bool m_splitSet = false;
};
