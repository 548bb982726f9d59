// SPDX-License-Identifier: MIT
#include "report/ReportWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "archive/ChosenArchive.h"
#include "datafile/Statistics.h"
#include "device/TemperatureUnit.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"
#include "platform/UserFileLocation.h"
#include "report/ArchiveDialog.h"
#include "report/CsvSetting.h"
#include "report/FileIdentity.h"
#include "report/OverviewSamples.h"
#include "report/ReportChart.h"
#include "report/ReportDocument.h"
#include "report/ReportExports.h"
#include "report/ReportTexts.h"
#include "report/ReviewMenu.h"
#include "report/SampleTableModel.h"
#include "report/SourceNames.h"
#include "report/StatisticsModel.h"
#include "report/StatisticsText.h"
#include "ui/HelpFile.h"

namespace {

// Shows one or several records of logger samples, from files or the archive, as a chart, tables
// and facts, and passes them to the exports, the printer and the review. What is shown derives
// from m_sources: opening replaces the list, adding appends to it, and ShowContent then refreshes
// the window from it. The first source is the one reported on and reviewed, while m_chosen picks
// the one whose facts and samples are listed. A whole history is drawn from its overview first,
// while a thread reads the samples that HistoryRead takes in.
constexpr int kRecentFileCount = 8;
const QString kRecentKey = QStringLiteral("recentFiles");

// A QSettings cannot be copied, so the temporary itself is returned and each use makes a new one.
// Objects on the same file within one process see each other's changes at once.
QSettings RecentSettings() { return QSettings(UserFileLocation(UserFile::ChartRecentFiles), QSettings::IniFormat); }

// An empty string means nothing to report, and ShowMessage hides its panel for it. A message does
// not mean that nothing is shown: a file cut short has one and is still drawn as far as it reads.
QString ProblemMessage(const DataFileContent &content, const QString &name) {
    // problemSegment counts from 0 and people from 1: a problem in the first segment, 0, is
    // reported as segment 1.
    const QString segment = QString::number(content.problemSegment + 1);
    switch (content.problem) {
        case ReadProblem::kNone:
            return {};
        case ReadProblem::kCannotOpen:
            // The system's reasons come in English only: a French message leaves them out.
            return ReportInFrench()
                       ? Text(ReportText::kCannotReadFile).arg(name)
                       : Text(ReportText::kCannotRead).arg(name, QString::fromStdString(content.systemError));
        case ReadProblem::kNotADataFile:
            return Text(ReportText::kNotADataFile).arg(name);
        case ReadProblem::kNoSamples:
            return Text(ReportText::kNoSamples).arg(name);
        // One arg call fills both places at once. With two chained calls, a file named "a%2.dat"
        // would have its own %2 replaced by the segment number.
        case ReadProblem::kCutShort:
            return Text(ReportText::kCutShort).arg(name, segment);
        case ReadProblem::kIndexOutOfOrder:
            return Text(ReportText::kIndexOutOfOrder).arg(name, segment);
        case ReadProblem::kBadInterval:
            return Text(ReportText::kBadInterval).arg(name, segment);
    }
    // Reached only by a value with no case above, since each case returns.
    return {};
}

// A radio button that sets and follows a checkable action of an exclusive group, and is enabled
// with it. Without the action's mnemonic, which would take a key from the menu bar.
QRadioButton *RadioFor(QAction *action) {
    QRadioButton *radio = new QRadioButton(QString(action->text()).remove(QLatin1Char('&')));
    radio->setChecked(action->isChecked());
    radio->setEnabled(action->isEnabled());
    // Only the button being switched on acts, as the action group unchecks the other action
    // itself. Setting a state already held emits no signal, so this connection and the next do not
    // call each other for ever.
    QObject::connect(radio, &QRadioButton::toggled, action, [action](bool on) {
        if (on) action->setChecked(true);
    });
    QObject::connect(action, &QAction::toggled, radio, &QRadioButton::setChecked);
    QObject::connect(action, &QAction::enabledChanged, radio, &QWidget::setEnabled);
    return radio;
}

QLabel *InfoLabel() {
    QLabel *label = new QLabel;
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// The order matters: BuildMenus connects its reset action to the chart that BuildPanels made, and
// ShowContent needs both the widgets and the lists of actions.
ReportWindow::ReportWindow(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(Text(ReportText::kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/icons/logger-32.png")));
    BuildPanels();
    BuildMenus();
    ShowContent();
    resize(1200, 820);
}

// Waits for every reading thread. A thread holds pointers to this window and to its
// BackgroundRead, and destroying a std::thread that is still joinable ends the program.
ReportWindow::~ReportWindow() { StopReading(true); }

void ReportWindow::BuildPanels() {
    m_chart = new ReportChart;
    m_chart->setMinimumHeight(320);
    connect(m_chart, &ReportChart::Hovered, this, [this](const QString &text) { statusBar()->showMessage(text); });

    QWidget *info = new QWidget;
    QFormLayout *form = new QFormLayout(info);
    form->setContentsMargins(8, 4, 8, 4);
    m_description = InfoLabel();
    QFont bold = m_description->font();
    bold.setBold(true);
    m_description->setFont(bold);
    m_description->setObjectName(QStringLiteral("description"));
    m_period = InfoLabel();  // on two lines, from and to: one would be cut in this column
    m_interval = InfoLabel();
    m_segments = InfoLabel();
    m_temperatureLimits = InfoLabel();
    m_humidityLimits = InfoLabel();
    m_loggerUnit = InfoLabel();
    form->addRow(Text(ReportText::kDescription), m_description);
    form->addRow(Text(ReportText::kPeriod), m_period);
    form->addRow(Text(ReportText::kInterval), m_interval);
    form->addRow(Text(ReportText::kSegments), m_segments);
    form->addRow(Text(ReportText::kTemperatureLimits), m_temperatureLimits);
    form->addRow(Text(ReportText::kHumidityLimits), m_humidityLimits);
    form->addRow(Text(ReportText::kLoggerUnit), m_loggerUnit);

    m_problem = new QLabel;
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("QLabel { background: #FFF3CD; color: #664D03; padding: 6px; }"));
    m_problem->setVisible(false);

    m_statisticsModel = new StatisticsModel;
    // A view does not own its model, so the window does and deletes it with its other children.
    m_statisticsModel->setParent(this);
    m_statisticsView = new QTableView;
    m_statisticsView->setAccessibleName(Text(ReportText::kStatisticsTable));
    m_statisticsView->setModel(m_statisticsModel);
    m_statisticsView->horizontalHeader()->setDefaultSectionSize(330);
    // Rows of one line, as high as their labels. Fitting them to their contents instead would work
    // out the statistics whenever the window is laid out, before the chart is first painted.
    QHeaderView *rows = m_statisticsView->verticalHeader();
    // The style works out a header section's size from its font and text. One letter is enough, as
    // only the height is used.
    QStyleOptionHeader rowLabel;
    rowLabel.initFrom(rows);
    rowLabel.text = QStringLiteral("X");
    rows->setDefaultSectionSize(
        rows->style()->sizeFromContents(QStyle::CT_HeaderSection, &rowLabel, {}, rows).height());
    rows->setSectionResizeMode(QHeaderView::Fixed);
    m_statisticsView->setAlternatingRowColors(true);

    m_sampleModel = new SampleTableModel;
    m_sampleModel->setParent(this);
    m_sampleView = new QTableView;
    m_sampleView->setAccessibleName(Text(ReportText::kSamplesTable));
    m_sampleView->setModel(m_sampleModel);
    m_sampleView->setAlternatingRowColors(true);
    // Fixed row heights let the view place any of 65,536 rows without measuring the others.
    m_sampleView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_sampleView->horizontalHeader()->setDefaultSectionSize(190);
    m_sampleView->horizontalHeader()->setStretchLastSection(true);

    m_tabs = new QTabWidget;
    m_tabs->addTab(m_statisticsView, Text(ReportText::kStatisticsTab));
    m_tabs->addTab(m_sampleView, Text(ReportText::kSamplesTab));

    // Above the facts and the tables, whose they are, once a second source is added.
    m_sourceRow = new QWidget;
    QHBoxLayout *sourceLayout = new QHBoxLayout(m_sourceRow);
    sourceLayout->setContentsMargins(8, 4, 8, 0);
    m_sourceChoice = new QComboBox;
    m_sourceChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QLabel *sourceLabel = new QLabel(Text(ReportText::kShownSource));
    sourceLabel->setBuddy(m_sourceChoice);
    sourceLayout->addWidget(sourceLabel);
    sourceLayout->addWidget(m_sourceChoice);
    sourceLayout->addStretch();
    m_sourceRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_sourceRow->setVisible(false);
    // activated is emitted for the user's choice only, not when ShowContent clears and refills the
    // box, so a refill does not come back here with a passing index.
    connect(m_sourceChoice, &QComboBox::activated, this, [this](int index) {
        m_chosen = static_cast<std::size_t>(index);
        ShowChosenSource();
    });

    // The chart takes the whole width; the file's facts sit beside the tables below it.
    QWidget *top = new QWidget;
    QVBoxLayout *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_problem);
    topLayout->addWidget(m_chart);

    QSplitter *infoAndTables = new QSplitter(Qt::Horizontal);
    infoAndTables->addWidget(info);
    infoAndTables->addWidget(m_tabs);
    infoAndTables->setStretchFactor(1, 1);
    QWidget *bottom = new QWidget;
    QVBoxLayout *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    bottomLayout->addWidget(m_sourceRow);
    bottomLayout->addWidget(infoAndTables);

    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->addWidget(top);
    m_splitter->addWidget(bottom);
    // When the window grows the chart takes the extra height, and the tables keep the room that
    // showEvent gave them.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    setCentralWidget(m_splitter);

    m_summary = new QLabel;
    // A permanent widget stays in view while passing messages, such as the chart's hover text,
    // come and go beside it.
    statusBar()->addPermanentWidget(m_summary);
}

// Menus and toolbar share the same QAction objects, so one enabled by ShowContent is enabled in
// both places. The lists filled at the end tell ShowContent which actions depend on what is shown.
void ReportWindow::BuildMenus() {
    QMenu *file = menuBar()->addMenu(Text(ReportText::kFileMenu));
    QAction *open = file->addAction(QIcon::fromTheme(QStringLiteral("document-open")), Text(ReportText::kOpen), this,
                                    &ReportWindow::OnOpenClicked);
    open->setShortcut(QKeySequence::Open);
    file->addAction(Text(ReportText::kOpenFromArchive), this, &ReportWindow::OnOpenFromArchiveClicked);
    m_recentMenu = file->addMenu(Text(ReportText::kOpenRecent));
    file->addSeparator();
    QAction *addFile = file->addAction(Text(ReportText::kAddToChart), this, &ReportWindow::OnAddFileClicked);
    QAction *addHistory =
        file->addAction(Text(ReportText::kAddFromArchive), this, &ReportWindow::OnAddFromArchiveClicked);
    file->addSeparator();
    QAction *csv = file->addAction(Text(ReportText::kExportCsv), this, &ReportWindow::OnExportCsvClicked);
    QAction *png = file->addAction(Text(ReportText::kExportPng), this, &ReportWindow::OnExportPngClicked);
    QAction *pdf = file->addAction(QIcon::fromTheme(QStringLiteral("document-export")), Text(ReportText::kExportPdf),
                                   this, &ReportWindow::OnExportPdfClicked);
    QAction *print = file->addAction(QIcon::fromTheme(QStringLiteral("document-print")), Text(ReportText::kPrint), this,
                                     &ReportWindow::OnPrintClicked);
    print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    QAction *quit = file->addAction(Text(ReportText::kQuit), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu *view = menuBar()->addMenu(Text(ReportText::kViewMenu));
    QAction *reset = view->addAction(QIcon::fromTheme(QStringLiteral("zoom-original")), Text(ReportText::kResetZoom),
                                     m_chart, &ReportChart::ResetZoom);
    reset->setShortcut(Qt::Key_Home);
    view->addSeparator();
    QActionGroup *units = new QActionGroup(this);
    m_celsiusAction = view->addAction(Text(ReportText::kCelsius));
    m_fahrenheitAction = view->addAction(Text(ReportText::kFahrenheit));
    for (QAction *unit : {m_celsiusAction, m_fahrenheitAction}) {
        unit->setCheckable(true);
        units->addAction(unit);
    }
    m_celsiusAction->setChecked(true);
    // One connection serves both units: the group is exclusive, so choosing Celsius unchecks
    // Fahrenheit, which calls SetFahrenheit(false).
    connect(m_fahrenheitAction, &QAction::toggled, this, &ReportWindow::SetFahrenheit);

    // The review menu gets functions rather than values, so each call gives the record and units
    // of that moment. A failure goes to the message panel, where it stays; other messages go to
    // the status bar, where the next one replaces them.
    m_review = new ReviewMenu(
        menuBar()->addMenu(Text(ReportText::kReviewMenu)), this, [this] { return ReviewTargetShown(); },
        [this] { return m_units; },
        [this](const QString &text, bool failed) { failed ? ShowMessage(text) : statusBar()->showMessage(text); });

    QMenu *help = menuBar()->addMenu(Text(ReportText::kHelpMenu));
    QAction *manual = help->addAction(QIcon::fromTheme(QStringLiteral("help-contents")), Text(ReportText::kManual),
                                      this, [] { OpenManual(ReportInFrench() ? 1 : 0, QStringLiteral("chart.html")); });
    manual->setShortcut(QKeySequence::HelpContents);
    help->addAction(Text(ReportText::kAbout).arg(Text(ReportText::kTitle)), this, &ReportWindow::OnAboutClicked);

    QToolBar *toolbar = addToolBar(Text(ReportText::kToolbar));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->addAction(open);
    toolbar->addSeparator();
    toolbar->addAction(reset);
    // Radio buttons rather than the actions' tool buttons, which a screen reader announces as two
    // check boxes: the unit is a choice of one.
    QWidget *unitChoice = new QWidget;
    QHBoxLayout *unitsLayout = new QHBoxLayout(unitChoice);
    unitsLayout->setContentsMargins(6, 0, 6, 0);
    for (QAction *unit : {m_celsiusAction, m_fahrenheitAction}) unitsLayout->addWidget(RadioFor(unit));
    toolbar->addWidget(unitChoice);
    toolbar->addSeparator();
    toolbar->addAction(pdf);
    toolbar->addAction(print);

    // ShowContent disables these while nothing is shown. Opening, the recent files, the manual and
    // quitting are not among them and work in an empty window.
    m_fileActions = {addFile, addHistory, csv, png, pdf, print, reset, m_celsiusAction, m_fahrenheitAction};
    // These also work while a history is being read, since its overview is enough for zooming and
    // changing units. Each must be in m_fileActions too, which is the list ShowContent walks. The
    // review's actions join that list only, and so wait for the samples.
    m_readingActions = {reset, m_celsiusAction, m_fahrenheitAction};
    m_fileActions << m_review->Actions();
    FillRecentMenu();
}

// Replaces what is shown whatever comes of the reading: a file that cannot be used leaves the
// window empty with its problem on show. True when the file is shown, be it only in part.
bool ReportWindow::OpenFile(const QString &path) {
    // Tells a history still being read to stop early. A result already on its way is turned away
    // by HistoryRead.
    StopReading(false);
    auto content = std::make_shared<DataFileContent>(ReadDataFileAt(PathToBytes(path)));
    ShowProblem(*content, path);
    m_sources.clear();
    m_chosen = 0;
    // Kept in a variable because `content` is moved into the source before the return.
    const bool usable = content->Usable();
    if (usable) {
        // Absolute, since the program may be started from another folder next time.
        RememberRecent(QFileInfo(path).absoluteFilePath());
        // Start in the unit the logger was set to.
        m_units.fahrenheit = IsFahrenheit(content->segments.front().header.temperatureUnit);
        (m_units.fahrenheit ? m_fahrenheitAction : m_celsiusAction)->setChecked(true);
        m_sources.push_back({{std::move(content), QFileInfo(path).fileName()}, path, std::nullopt});
    }
    ShowContent();
    return usable;
}

// For a history whose samples are already read. The message is set with or without content, and an
// empty one clears what the record before left there.
bool ReportWindow::OpenHistory(const ArchiveRead &read) {
    StopReading(false);
    m_sources.clear();
    m_chosen = 0;
    if (read.content) {
        // The units are set before the action is checked. SetFahrenheit, called by the action's
        // signal, then finds them equal and returns, leaving it to ShowContent to hand them to the
        // views together with the new record.
        m_units.fahrenheit = IsFahrenheit(read.content->segments.front().header.temperatureUnit);
        (m_units.fahrenheit ? m_fahrenheitAction : m_celsiusAction)->setChecked(true);
        m_sources.push_back({{read.content, ArchiveSourceName(read.origin)}, {}, read.origin});
    }
    ShowMessage(read.problem);
    ShowContent();
    return read.content != nullptr;
}

// Opens a whole history in two steps. The overview is drawn at once; then a thread opens the
// archive again and reads the samples. True means that the overview is shown, not that the samples
// will follow.
bool ReportWindow::OpenHistory(ArchiveOverviewRead read) {
    StopReading(false);
    m_sources.clear();
    m_chosen = 0;
    ShowMessage(read.problem);
    if (!read.overview) {
        ShowContent();
        return false;
    }
    m_units.fahrenheit = IsFahrenheit(read.overview->Outline().segments.front().header.temperatureUnit);
    (m_units.fahrenheit ? m_fahrenheitAction : m_celsiusAction)->setChecked(true);
    // The null content marks the source as still being read: Reading looks for it, the tables stay
    // empty and SegmentsOf falls back on the overview.
    ChartSource chart{nullptr, ArchiveSourceName(read.origin),
                      std::make_shared<const ChartSummary>(SummaryOfOverview(read.overview))};
    m_sources.push_back({std::move(chart), {}, read.origin});
    ShowContent();
    // Its own connection: one is used by the thread that opened it only.
    auto background = std::make_unique<BackgroundRead>();
    // Each read has its own number. If a second history is opened during the first read,
    // m_readGeneration goes from 1 to 2, and the first result, still numbered 1, is refused.
    const uint64_t generation = ++m_readGeneration;
    // Location and logger are copied for the thread. The pointers to stop and done stay good when
    // `background` is moved into m_reads, as only the unique_ptr moves and not the object on the
    // heap.
    background->thread = std::thread([this, generation, location = read.location, logger = read.logger,
                                      stop = &background->stop, done = &background->done] {
        ArchiveRead history;
        {
            // Declared in an inner block so that the archive is let go on this thread, before the
            // result is handed over.
            const OpenedArchive opened = OpenArchive(location);
            if (opened.archive)
                history = ReadFromArchive(*opened.archive, logger, {}, stop);
            else
                history.problem = Text(ReportText::kCannotOpenArchive).arg(opened.problem);
        }
        // A read told to stop sends nothing, complete or not. Any other result is queued to the
        // window's thread, because widgets may be touched only there.
        if (!stop->load())
            QMetaObject::invokeMethod(
                this, [this, generation, history = std::move(history)] { HistoryRead(generation, history); },
                Qt::QueuedConnection);
        // The thread's last act. StopReading joins a thread once this is set, and the join then
        // returns almost at once.
        done->store(true);
    });
    m_reads.push_back(std::move(background));
    return true;
}

// Worked out from the sources rather than kept as a flag, so clearing or completing them ends the
// reading state by itself. False when there are none.
bool ReportWindow::Reading() const {
    for (const ShownSource &source : m_sources)
        if (!source.chart.content) return true;
    return false;
}

// A source must have its content or its overview. The reference points into that shared data and
// holds only as long as the data is kept.
const std::vector<DataSegment> &ReportWindow::SegmentsOf(const ShownSource &source) {
    return source.chart.content ? source.chart.content->segments : source.chart.overview->samples->Segments();
}

// Asks every read to stop. With `wait` false it passes over those still at work, which keeps the
// window responsive; with true it joins them all, as the destructor needs.
void ReportWindow::StopReading(bool wait) {
    // All flags are set before the first join, so that when waiting the reads wind down side by
    // side rather than one after another.
    for (const std::unique_ptr<BackgroundRead> &read : m_reads) read->stop.store(true);
    // Those that ended are let go; the others end soon and are let go by a later call.
    std::erase_if(m_reads, [wait](const std::unique_ptr<BackgroundRead> &read) {
        if (!wait && !read->done.load()) return false;
        // Joined before the entry is erased, since the thread uses the flags kept in it.
        read->thread.join();
        return true;
    });
}

// Runs on the window's thread and puts the samples in the place of the overview, or empties the
// window when they could not be read.
void ReportWindow::HistoryRead(uint64_t generation, ArchiveRead read) {
    // A result can be queued just before StopReading sets the flag. Opening another history has
    // raised the generation by then; opening a file has not, but leaves no source without content,
    // so Reading is false.
    if (generation != m_readGeneration || !Reading()) return;
    StopReading(false);
    if (!read.content) {
        // Nothing stays shown that the samples were to confirm.
        m_sources.clear();
        ShowMessage(read.problem);
        ShowContent();
        return;
    }
    // The window the user is looking at stays; the chart now draws from every sample.
    const double first = m_chart->TimeAxis()->min() / 1000, last = m_chart->TimeAxis()->max() / 1000;
    // The history is the only source, as the actions that add one are disabled during a read.
    ShownSource &source = m_sources.front();
    // Leaving the overview out of the braces drops it. With the content in place Reading turns
    // false, so ShowContent fills the tables and enables the exports.
    source.chart = {read.content, source.chart.name};
    source.archive = read.origin;
    ShowMessage(read.problem);
    ShowContent();
    // Comes after ShowContent, which shows the chart anew, and uses the times taken from the axis
    // before it. The axis values were divided by 1000, so 1,700,000,000,000 there is passed as
    // 1,700,000,000.
    m_chart->ShowTimes(first, last);
}

// Unlike in OpenFile, a failure leaves the sources as they were, and success changes neither the
// units nor the list of recent files.
bool ReportWindow::AddFile(const QString &path) {
    auto content = std::make_shared<const DataFileContent>(ReadDataFileAt(PathToBytes(path)));
    // A file cut short is shown up to where it reads, and says so, as a file opened is.
    ShowProblem(*content, path);
    if (!content->Usable()) return false;
    m_sources.push_back({{std::move(content), QFileInfo(path).fileName()}, path, std::nullopt});
    NameSources();
    ShowContent();
    return true;
}

// Files and histories are named by two functions, each given its whole list, and merged back by
// two counters. For file A, history H and file B the lists are {A, B} and {H}, and the last loop
// takes fileNames[0], historyNames[0] and fileNames[1]. Both functions must give one name for each
// entry, in the same order.
void ReportWindow::NameSources() {
    QStringList paths;
    std::vector<HistoryName> histories;
    for (const ShownSource &source : m_sources)
        if (source.archive)
            histories.push_back({ArchiveSourceName(*source.archive), source.archive->loggerId, source.archive->from,
                                 source.archive->to});
        else
            paths.append(source.path);
    const QStringList fileNames = FileSourceNames(paths);
    const QStringList historyNames = HistorySourceNames(histories);
    qsizetype file = 0, history = 0;
    for (ShownSource &source : m_sources) source.chart.name = source.archive ? historyNames[history++] : fileNames[file++];
}

bool ReportWindow::AddHistory(const ArchiveRead &read) {
    ShowMessage(read.problem);
    if (!read.content) return false;
    m_sources.push_back({{read.content, ArchiveSourceName(read.origin)}, {}, read.origin});
    NameSources();
    ShowContent();
    return true;
}

void ReportWindow::ShowProblem(const DataFileContent &content, const QString &path) {
    ShowMessage(ProblemMessage(content, QFileInfo(path).fileName()));
}

void ReportWindow::ShowMessage(const QString &message) {
    m_problem->setText(message);
    m_problem->setVisible(!message.isEmpty());
}

// Copies the chart part of each source. The contents are shared through pointers, so no samples
// are copied.
std::vector<ChartSource> ReportWindow::Sources() const {
    std::vector<ChartSource> sources;
    for (const ShownSource &source : m_sources) sources.push_back(source.chart);
    return sources;
}

// The exports pass these on as their inputs. A history has an empty path and is left out.
QStringList ReportWindow::DataFilesShown() const {
    QStringList paths;
    for (const ShownSource &source : m_sources)
        if (!source.path.isEmpty()) paths << source.path;
    return paths;
}

// The report answers for the record the window was opened on.
ReportSource ReportWindow::SourceForReport() const {
    const ShownSource &first = m_sources.front();
    // A history has no file to identify and carries its origin instead.
    ReportSource source{first.chart.content,
                        first.archive ? FileIdentity{} : IdentifyFile(first.path, *first.chart.content), first.archive};
    // Needs a record whose samples are read, as ReviewTargetShown gives nothing otherwise.
    // ShowContent keeps the export and print actions disabled until there is one.
    source.review = OpenReview(*ReviewTargetShown()).review;
    return source;
}

// The review, like the report, is of the record the window was opened on.
std::optional<ReviewTarget> ReportWindow::ReviewTargetShown() const {
    if (!HasContent() || Reading()) return std::nullopt;
    const ShownSource &first = m_sources.front();
    return ReviewTarget{first.archive, first.path, first.chart.content, PathToBytes(ExeFolder())};
}

// If the action disagrees with the argument, it is switched first and its signal calls this method
// again. That inner call does the work, and the outer one then finds the units equal and returns.
void ReportWindow::SetFahrenheit(bool fahrenheit) {
    if (fahrenheit != m_fahrenheitAction->isChecked())
        (fahrenheit ? m_fahrenheitAction : m_celsiusAction)->setChecked(true);
    if (m_units.fahrenheit == fahrenheit) return;
    m_units.fahrenheit = fahrenheit;
    m_statisticsModel->SetUnits(m_units);
    m_sampleModel->SetUnits(m_units);
    m_chart->SetUnits(m_units);
    // The labels hold finished text, so they are written again in the new unit.
    ShowFileFacts();
}

// Brings the whole window in line with m_sources, m_units and m_chosen. It must follow each change
// of the sources, and works with none.
void ReportWindow::ShowContent() {
    const bool reading = Reading();
    for (QAction *action : m_fileActions)
        action->setEnabled(HasContent() && (!reading || m_readingActions.contains(action)));
    const std::vector<ChartSource> sources = Sources();
    m_statisticsModel->SetUnits(m_units);
    // No statistics of a history half read: the tables wait for its samples.
    m_statisticsModel->SetContent(reading ? std::vector<ChartSource>{} : sources,
                                  sources.size() == 1 && m_sources.front().archive.has_value());
    m_tabs->setEnabled(!reading);
    m_chart->Show(sources, m_units);
    m_sourceChoice->clear();
    for (const ChartSource &source : sources) m_sourceChoice->addItem(source.name);
    // Keeps the choice inside a list that may have shrunk. The empty list is tested for because
    // size() - 1 is unsigned and would wrap round to a huge number.
    m_chosen = std::min(m_chosen, sources.empty() ? 0 : sources.size() - 1);
    m_sourceChoice->setCurrentIndex(static_cast<int>(m_chosen));
    const bool choosing = sources.size() > 1;
    // isVisibleTo tells whether the row would show once the window does; isVisible would be false
    // until then.
    if (choosing != m_sourceRow->isVisibleTo(this)) {
        m_sourceRow->setVisible(choosing);
        // The row takes its height from the chart, not from the tables below it.
        if (m_splitSet) {
            // Before the window is first shown there is no split to adjust, and showEvent counts
            // the row in itself. With a row 30 high, sizes of 500 and 300 become 470 and 330, and
            // go back when the row is hidden.
            QList<int> sizes = m_splitter->sizes();
            const int row = m_sourceRow->sizeHint().height() * (choosing ? 1 : -1);
            m_splitter->setSizes({sizes[0] - row, sizes[1] + row});
        }
    }
    ShowChosenSource();
}

// Updates only what depends on the chosen source, so picking another one leaves the chart alone.
void ReportWindow::ShowChosenSource() {
    m_sampleModel->SetUnits(m_units);
    m_sampleModel->SetContent(HasContent() ? Chosen().chart.content : nullptr);  // none while reading
    m_statisticsModel->ShowSegmentsOf(m_chosen);
    ShowFileFacts();
}

void ReportWindow::ShowFileFacts() {
    if (!HasContent()) {
        setWindowTitle(Text(ReportText::kTitle));
        for (QLabel *label :
             {m_description, m_period, m_interval, m_segments, m_temperatureLimits, m_humidityLimits, m_loggerUnit})
            label->clear();
        // An empty window says that no file is open, unless the panel already tells why. Callers
        // must therefore set the message before they call ShowContent.
        m_summary->setText(m_problem->text().isEmpty() ? Text(ReportText::kNoFileOpen) : QString());
        return;
    }
    // Each round puts the title so far and the next name into one text, so a third source is
    // joined to the text already made of the first two.
    QString title = m_sources.front().chart.name;
    for (std::size_t i = 1; i < m_sources.size(); ++i)
        title = Text(ReportText::kSeriesOfSource).arg(title, m_sources[i].chart.name);
    setWindowTitle(Text(ReportText::kTitleWithFile).arg(title));
    const ShownSource &chosen = Chosen();
    const std::vector<DataSegment> &segments = SegmentsOf(chosen);
    m_description->setText(DescriptionText(segments.front().header));
    const QList<StatisticsLine> facts = FileFactLines(segments, m_units);
    const QList<QLabel *> labels = {m_period,         m_interval,  m_segments, m_temperatureLimits,
                                    m_humidityLimits, m_loggerUnit};
    // Labels and facts are matched by position alone: FileFactLines must begin with these six in
    // this order, and a change in one list must be made in the other.
    for (qsizetype i = 0; i < labels.size(); ++i) labels[i]->setText(facts[i].value);
    const TimeSpan span = SpanOf(segments);
    // Replaces the period that the loop has just set by the form on two lines.
    m_period->setText(
        Text(ReportText::kPeriodLines).arg(TimeText(span.firstTime, m_units), TimeText(span.lastTime, m_units)));
    // The last segment's start plus its length is the total: one that starts at sample 900 and
    // holds 100 gives 1000. An overview's segments serve as well, so the total shows before the
    // samples are read.
    const std::size_t samples = segments.back().firstSample + segments.back().SampleCount();
    const QString summary =
        Text(ReportText::kFileSummary)
            .arg(chosen.archive ? Text(ReportText::kFromArchiveAt).arg(chosen.archive->logger, chosen.archive->location)
                                : chosen.chart.name,
                 SampleCountText(samples), SegmentCountText(segments.size()));
    m_summary->setText(chosen.chart.content ? summary : Text(ReportText::kSummaryWhileReading).arg(summary));
}

// The statistics tab as tall as all its rows, the chart taking the rest, when the window is first
// shown and its height is known.
void ReportWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Only the first showing sets the split. Later ones, after the window was minimised for
    // example, keep the sizes the user has dragged.
    if (m_splitSet) return;
    m_splitSet = true;
    // An empty Statistics is enough to count the rows, so the real ones need not be worked out
    // here.
    const int rows = static_cast<int>(StatisticsLines(Statistics{}, m_units).size());
    // Includes a horizontal scroll bar, so that one appearing does not cover the last row. With 12
    // rows of 24, a header of 24, a scroll bar of 16 and a frame of 1, the table needs 288 + 24 +
    // 16 + 2 = 330.
    const int table = rows * m_statisticsView->verticalHeader()->defaultSectionSize() +
                      m_statisticsView->horizontalHeader()->sizeHint().height() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * m_statisticsView->frameWidth();
    const int wanted = table + m_tabs->tabBar()->sizeHint().height() + 8 +
                       (m_sourceRow->isVisibleTo(this) ? m_sourceRow->sizeHint().height() : 0);
    const int total = m_splitter->height() - m_splitter->handleWidth();
    // The chart's minimum height comes before the tables' wishes. With 800 to share and 600
    // wanted, the tables get min(600, 800 - 320) = 480 and the chart 320.
    const int below = std::min(wanted, total - m_chart->minimumHeight());
    m_splitter->setSizes({total - below, below});
}

void ReportWindow::RememberRecent(const QString &path) {
    QSettings settings = RecentSettings();
    QStringList recent = settings.value(kRecentKey).toStringList();
    // Removing first moves a known path to the top instead of listing it twice. Paths are compared
    // as text, so OpenFile passes them in absolute form. A ninth path pushes out the one opened
    // longest ago.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFileCount) recent.removeLast();
    settings.setValue(kRecentKey, recent);
    // The menu reads the list through a QSettings of its own, which sees the value just set
    // although this one has not been closed.
    FillRecentMenu();
}

void ReportWindow::FillRecentMenu() {
    m_recentMenu->clear();
    const QStringList recent = RecentSettings().value(kRecentKey).toStringList();
    // Each entry holds its own copy of the path, as `recent` is gone when the user clicks.
    for (const QString &path : recent) m_recentMenu->addAction(path, this, [this, path] { OpenFile(path); });
    if (recent.isEmpty()) m_recentMenu->addAction(Text(ReportText::kNoRecentFiles))->setEnabled(false);
}

void ReportWindow::OnOpenClicked() {
    const QString path =
        QFileDialog::getOpenFileName(this, Text(ReportText::kOpenDialogTitle), UserFileLocation(UserFile::DataFolder),
                                     Text(ReportText::kDataFilesFilter));
    if (!path.isEmpty()) OpenFile(path);
}

// The chosen archive's loggers, the one the user picks and the period.
std::optional<ReportWindow::ChosenHistory> ReportWindow::AskHistory(const QString &title) {
    // Nothing is returned when the archive cannot be opened or listed, or when the user cancels.
    // The first two are told in a message box here, so callers just stop.
    OpenedArchive opened = OpenChosenArchive(PathToBytes(ExeFolder()));
    if (!opened.archive) {
        QMessageBox::warning(this, Text(ReportText::kWarning),
                             Text(ReportText::kCannotOpenArchive).arg(opened.problem));
        return std::nullopt;
    }
    const LoggerList list = ArchivedLoggers(*opened.archive);
    if (!list.problem.isEmpty()) {
        QMessageBox::warning(this, Text(ReportText::kWarning), Text(ReportText::kCannotOpenArchive).arg(list.problem));
        return std::nullopt;
    }
    ArchiveDialog dialog(list.loggers, title, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The open archive goes along with the choice, so that the caller can read from it without
    // opening it again.
    return ChosenHistory{std::move(opened.archive), dialog.ChosenLogger(), dialog.ChosenPeriod()};
}

void ReportWindow::OnOpenFromArchiveClicked() {
    // Not const, since a whole history moves the archive into the overview's read. The type that
    // each read returns picks the OpenHistory overload, the one in two steps or the one with
    // samples.
    std::optional<ChosenHistory> chosen = AskHistory(Text(ReportText::kArchiveDialogTitle));
    if (!chosen) return;
    // The whole history is drawn at once from its overview; a part of it is read as it is shown.
    if (CoversWholeHistory(chosen->logger, chosen->period))
        OpenHistory(ReadOverviewFromArchive(std::move(chosen->archive), chosen->logger));
    else
        OpenHistory(ReadFromArchive(*chosen->archive, chosen->logger, chosen->period));
}

void ReportWindow::OnAddFileClicked() {
    const QString path =
        QFileDialog::getOpenFileName(this, Text(ReportText::kAddDialogTitle), UserFileLocation(UserFile::DataFolder),
                                     Text(ReportText::kDataFilesFilter));
    if (!path.isEmpty()) AddFile(path);
}

void ReportWindow::OnAddFromArchiveClicked() {
    // The samples are read before AddHistory is called, even those of a whole history, so adding
    // one starts no thread and never puts the window in the reading state.
    if (const std::optional<ChosenHistory> chosen = AskHistory(Text(ReportText::kAddDialogTitle)))
        AddHistory(ReadFromArchive(*chosen->archive, chosen->logger, chosen->period));
}

// Gives an empty string when the user cancels. Needs at least one source, the first of which
// supplies the name proposed. `filterTaken` may be null and is set only when the user accepts.
QString ReportWindow::AskSavePath(const QString &filter, const QString &suffix, const QString &chosenFilter,
                                  QString *filterTaken) {
    // A dialog object, since the static one adds no missing extension. A history is saved under its
    // logger's name in the data folder.
    const ShownSource &first = m_sources.front();
    const QString folder =
        first.archive ? UserFileLocation(UserFile::DataFolder) : QFileInfo(first.path).absolutePath();
    // completeBaseName takes off the last suffix only: "cold.room.dat" gives "cold.room", to which
    // the export's own suffix is added.
    const QString name = first.archive ? first.archive->logger : QFileInfo(first.path).completeBaseName();
    QFileDialog dialog(this, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(name + QLatin1Char('.') + suffix);
    if (!chosenFilter.isEmpty()) dialog.selectNameFilter(chosenFilter);
    if (dialog.exec() != QDialog::Accepted) return {};
    if (filterTaken) *filterTaken = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

void ReportWindow::ReportWriteFailure(const QString &path, const std::error_code &error) {
    QMessageBox::warning(
        this, Text(ReportText::kWarning),
        Text(ReportText::kCannotWrite).arg(path) + QLatin1Char('\n') + QString::fromLocal8Bit(error.message().c_str()));
}

void ReportWindow::OnExportCsvClicked() {
    // The two forms as two kinds of file; the one taken stays the choice for the next export.
    const QStringList forms = {Text(ReportText::kCsvPointFilter), Text(ReportText::kCsvCommaFilter)};
    QString taken;
    // The remembered form is preselected, index 1 being the decimal comma. Both forms are saved
    // with the suffix csv, so it is the filter taken, not the name, that tells them apart.
    const QString path = AskSavePath(forms.join(QStringLiteral(";;")), QStringLiteral("csv"),
                                     forms[ReadCsvDecimalComma() ? 1 : 0], &taken);
    if (path.isEmpty()) return;
    const bool comma = taken == forms[1];
    // Saved once the user has accepted and before the file is written, so the choice is kept even
    // if the export fails. Cancelling changes nothing.
    WriteCsvDecimalComma(comma);
    std::error_code error;
    // The decimal comma brings semicolons between the fields, as a comma could not serve for both.
    if (!ExportCsv(path, Sources(), DataFilesShown(), m_units, comma, error)) ReportWriteFailure(path, error);
}

void ReportWindow::OnExportPngClicked() {
    // The picture takes all the sources, whereas the PDF and the printed report take the first
    // only.
    const QString path = AskSavePath(Text(ReportText::kPngFilter), QStringLiteral("png"));
    std::error_code error;
    if (!path.isEmpty() && !ExportPng(path, Sources(), DataFilesShown(), m_units, error))
        ReportWriteFailure(path, error);
}

void ReportWindow::OnExportPdfClicked() {
    const QString path = AskSavePath(Text(ReportText::kPdfFilter), QStringLiteral("pdf"));
    std::error_code error;
    // Evaluated from left to right: a cancelled dialog stops before SourceForReport identifies the
    // file and opens the review.
    if (!path.isEmpty() && !ExportPdf(path, SourceForReport(), m_units, error)) ReportWriteFailure(path, error);
}

void ReportWindow::OnAboutClicked() {
    QMessageBox::about(this, Text(ReportText::kAboutTitle).arg(Text(ReportText::kTitle)),
                       Text(ReportText::kAboutText).arg(Text(ReportText::kTitle), QStringLiteral(QM471_VERSION)));
}

void ReportWindow::OnPrintClicked() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Uses the same painting as ReportPdf, but the page settings are the printer's and those
    // chosen in its dialog, not the ones set there.
    if (dialog.exec() == QDialog::Accepted) PaintReport(printer, SourceForReport(), m_units);
}
