// SPDX-License-Identifier: MIT
// The chart program's window: menus, toolbar, the file's description and limits, the chart, the
// statistics of the file and of each segment, every sample in a table, and the status bar. What it
// is about is a data file or a logger's history from the archive; other files and histories may be
// added beside it, each drawn on the chart with its own statistics column. A choice of source above
// the facts and the tables says whose facts, segments and samples they show; the CSV and the
// picture hold every source, the report the first.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTableView>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "datafile/DataFileReader.h"
#include "report/ArchiveSource.h"
#include "report/ChartSource.h"
#include "report/ReportDocument.h"
#include "report/ReviewSource.h"
#include "report/ValueText.h"

class QAction;
class QComboBox;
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
    // Shows a whole history from its overview at once, and reads its samples in the background:
    // until they arrive the window says so, its statistics, samples, exports and review wait, and
    // the chart reads from the archive the few samples a zoom needs.
    bool OpenHistory(ArchiveOverviewRead read);
    // Whether a history's samples are still being read.
    bool Reading() const;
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
    // Every source shown, the first the one opened.
    std::vector<ChartSource> Sources() const;
    // Whose facts, segments and samples are shown; seen only with more than one source.
    QComboBox *SourceChoice() const { return m_sourceChoice; }
    ReviewMenu *Review() const { return m_review; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct ShownSource {
        ChartSource chart;
        QString path;                          // the data file; empty for a history
        std::optional<ArchiveOrigin> archive;  // for a history from the archive
    };

    void BuildMenus();
    // Names the sources apart, after one was added (FileSourceNames, HistorySourceNames).
    void NameSources();
    void BuildPanels();
    void ShowContent();
    void ShowChosenSource();
    void ShowFileFacts();  // the labels, the title and the status bar
    void ShowProblem(const DataFileContent &content, const QString &path);
    void ShowMessage(const QString &message);
    struct ChosenHistory {
        std::unique_ptr<Archive> archive;
        ArchivedLogger logger;
        HistoryPeriod period;
    };
    std::optional<ChosenHistory> AskHistory(const QString &title);
    ReportSource SourceForReport() const;
    QStringList DataFilesShown() const;
    std::optional<ReviewTarget> ReviewTargetShown() const;
    void RememberRecent(const QString &path);
    void FillRecentMenu();
    // The name to save under; `filterTaken`, when given, gets the kind of file chosen.
    QString AskSavePath(const QString &filter, const QString &suffix, const QString &chosenFilter = {},
                        QString *filterTaken = nullptr);
    void ReportWriteFailure(const QString &path, const std::error_code &error);
    bool HasContent() const { return !m_sources.empty(); }
    // The segments of a source, from its content or its overview.
    static const std::vector<DataSegment> &SegmentsOf(const ShownSource &source);
    // Stops the background reads of histories no longer shown; waits for them with `wait`.
    void StopReading(bool wait);
    void HistoryRead(uint64_t generation, ArchiveRead read);
    const ShownSource &Chosen() const { return m_sources[m_chosen]; }

    // A history's samples read on a thread of its own, with its own connection to the archive.
    struct BackgroundRead {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::thread thread;
    };

    std::vector<ShownSource> m_sources;  // usable; the first is the one opened
    std::vector<std::unique_ptr<BackgroundRead>> m_reads;  // the newest last
    uint64_t m_readGeneration = 0;                         // of the newest read
    QList<QAction *> m_readingActions;                      // those that also work while reading
    std::size_t m_chosen = 0;            // whose facts, segments and samples are shown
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
    QWidget *m_sourceRow;
    QComboBox *m_sourceChoice;
    QMenu *m_recentMenu;
    QAction *m_celsiusAction;
    QAction *m_fahrenheitAction;
    QList<QAction *> m_fileActions;  // need an open file or history
    QTabWidget *m_tabs;
    ReviewMenu *m_review;
    QSplitter *m_splitter;
    bool m_splitSet = false;
};
