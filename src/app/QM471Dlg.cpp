// SPDX-License-Identifier: MIT
#include "app/QM471Dlg.h"

#include <algorithm>

#include "app/LibraryReasonText.h"
#include "app/LiveReadings.h"
#include "app/MainWindowTemplate.h"
#include "app/Settings.h"
#include "download/FilesWaiting.h"
#include "platform/PathBytes.h"
#include "platform/Clock.h"
#include "platform/ExeFolder.h"
#include "platform/Language.h"
#include "platform/StringTable.h"
#include "ui/HelpFile.h"
#include "ui/ItemCaption.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"
#include "ui/ToolkitLanguage.h"

using namespace main_ids;

namespace {
constexpr int kReadingsTimer = 1;
// A tick that finds a call still in flight is dropped, not queued, so readings can come further
// apart than this but the requests never pile up.
constexpr int kReadingsPeriodMs = 1000;
}  // namespace

// Both child windows are built once, with this window, and reused for every opening. They share
// its session, so what one of them changes there is what the main window goes on from.
CQM471Dlg::CQM471Dlg(LoggerSession &session)
    : Dialog(MainWindowTemplate()),
      m_session(session),
      m_setupDlg(session, this),
      m_downloadDlg(session, this) {
    OnClicked(kSetup, [this] { OnSetup(); });
    OnClicked(kDownload, [this] { OnDownload(); });
    OnClicked(kChart, [this] { OnChartAnalysis(); });
    OnClicked(kHelp, [this] { OnHelpButton(); });
    OnClicked(kSetupPicture, [this] { OnSetupPicture(); });
    OnClicked(kDownloadPicture, [this] { OnDownloadPicture(); });
    OnClicked(kChartPicture, [this] { OnChartPicture(); });
    OnSelectionChanged(kLanguage, [this] { OnLanguageChanged(); });
    m_icon.addFile(QStringLiteral(":/icons/logger-32.png"));
    m_icon.addFile(QStringLiteral(":/icons/logger-16.png"));
    // With this object as the context, the slot runs on the window's thread although the archiving
    // runs in the background, so m_filesWaiting and the tooltips need no lock.
    connect(&m_waitingWatcher, &QFutureWatcher<std::optional<std::size_t>>::finished, this, [this] {
        m_filesWaiting = m_waitingWatcher.result();
        ShowFilesWaiting();
    });
}

bool CQM471Dlg::OnInitDialog() {
    // Measured before the first text is set: OnLanguageChanged below reaches ShowConnectionText,
    // which may widen the label, and the widened size would then pass for its own width.
    m_statusWidth = Item(kStatus)->width();  // as the template gives it
    setWindowIcon(m_icon);
    languageIndex = ReadLanguageSetting(SettingsPath());
    // The order of the entries is the stored number: 0 is English and 1 is French, as
    // ApplyLanguage reads them. A new language goes at the end, or settings already stored change
    // their meaning.
    AddComboEntry(kLanguage, Text(TextId::kEnglish));
    AddComboEntry(kLanguage, Text(TextId::kFrench));
    SetComboSelection(kLanguage, languageIndex);
    // Reads the choice back from the list, so the list must be filled and selected first. It also
    // writes the setting again at each start.
    OnLanguageChanged();
    // The window opens as not connected, with setup and download disabled and the readings hidden,
    // until a cycle reports a logger.
    m_session.loggerConnected = 0;
    ShowConnectionState();
    SetTimer(kReadingsTimer, kReadingsPeriodMs);
    // Files an earlier download wrote but could not archive are archived now, out of the way.
    m_waitingWatcher.setFuture(ArchiveFilesWaitingInBackground(PathToBytes(ExeFolder())));
    return true;
}

// Runs after each cycle shown, so an unchanged problem returns at once and only a change touches
// the tooltip. When the library becomes usable the tooltip is cleared, but m_libraryProblemTold
// stays set: a later problem shows in the tooltip alone.
void CQM471Dlg::ShowLibraryProblem(const LibraryStatus &problem) {
    if (problem == m_libraryProblem) return;
    m_libraryProblem = problem;
    const QString text = problem.Usable() ? QString() : Text(TextId::kLibraryProblem).arg(LibraryReasonText(problem));
    Item(kStatus)->setToolTip(text);
    if (problem.Usable() || m_libraryProblemTold) return;
    // Set before the message box opens, since its event loop can deliver another answer that comes
    // back in here; a different problem would otherwise open a second box over the first.
    m_libraryProblemTold = true;
    ShowMessageBox({this, text + QStringLiteral("\n\n") + Text(TextId::kLibraryProblemMessage),
                    Text(TextId::kMainTitle), MessageIcon::Warning});
}

void CQM471Dlg::ShowFilesWaiting() {
    const QString text = FilesWaitingText(m_filesWaiting);
    for (int id : {kDownload, kDownloadPicture}) Item(id)->setToolTip(text);
}

// A tick starts the cycle on the session's thread and shows its answer when it comes; while a call
// is still unanswered (a library stuck in one) the tick does nothing, so the window stays usable.
void CQM471Dlg::OnTimer(int timerId) {
    if (timerId != kReadingsTimer || m_session.CallInFlight()) return;
    // The cycle works on this copy and never on the session's members, which belong to the
    // window's thread. Its changes come back in the answer and are stored by ShowLiveReadings.
    const LiveReadingsState start{m_session.loggerConnected, m_session.deviceState, m_session.LoggerConfig};
    m_session.Ask(
        this, [start](Device &device) { return RunLiveReadingsCycle(device, start); },
        [this, modals = m_modalsOpened](const LiveReadingsCycle &cycle) {
            // The count was captured when the question was asked. Asked at 3, with a setup window
            // opened meanwhile, the answer finds 4 and is dropped, even if that window has closed
            // again.
            if (modals == m_modalsOpened) ShowLiveReadings(cycle);
        });
}

void CQM471Dlg::ShowLiveReadings(const LiveReadingsCycle &cycle) {
    if (cycle.skipped) return;
    m_session.loggerConnected = cycle.state.loggerConnected;
    m_session.deviceState = cycle.state.deviceState;
    // Must come before the readings are shown: the temperature below is formatted in the unit of
    // this configuration, which may have arrived in the same cycle.
    if (cycle.configAsked) m_session.LoggerConfig = cycle.state.LoggerConfig;
    if (cycle.configRead) m_session.loggerConfigClockAt = CurrentTime();
    if (cycle.showConnection) ShowConnectionState();
    else ShowConnectionText();  // the library may have finished starting
    switch (cycle.display) {
        case LiveReadingsCycle::Display::Reading: {
            const CurrentValues &values = cycle.values;
            SetItemText(kTemperature, FormatTemperature(values.celsius, m_session.LoggerConfig.temperatureUnit));
            SetItemText(kHumidity, FormatHumidity(values.humidity));
            // Without a gauge value the bar keeps its position. The percentage below is taken from
            // the bar and not from the battery value, so the two always agree.
            if (const std::optional<int> gauge = BatteryGaugeFor(values.battery, batteryReference))
                SetProgressPos(kBatteryGauge, *gauge);
            SetItemText(kBatteryPercent, QString::number(ProgressPos(kBatteryGauge)) + QLatin1Char('%'));
            break;
        }
        case LiveReadingsCycle::Display::NoReading:
            SetItemText(kTemperature, QStringLiteral("0\u00B0C"));
            SetItemText(kHumidity, QStringLiteral("0%RH"));
            SetProgressPos(kBatteryGauge, 0);
            // The next reading is then judged against the full reference, not against the last
            // battery value seen before contact was lost.
            batteryReference = kBatteryFullReference;
            SetItemText(kBatteryPercent, QStringLiteral("0%"));
            break;
        case LiveReadingsCycle::Display::None:
            break;
    }
    // Last: its message box runs an event loop, in which the next answers may already be shown.
    ShowLibraryProblem(m_session.LibraryProblem());
}

void CQM471Dlg::ShowConnectionText() {
    TextId text = TextId::kConnected;
    if (m_session.loggerConnected != 1)
        text = m_session.LibraryStarting() ? TextId::kLibraryStarting : TextId::kNotConnected;
    SetItemCaption(*this, kStatus, text);
    // A text longer than the label (the library's start, in French) runs on to the right, where the
    // window's last row is free; the label keeps its place.
    QWidget *status = Item(kStatus);
    // Starting from the template's width lets the label shrink again. With a width of 100 and a
    // text needing 140 it becomes 140; a later text needing 80 brings it back to 100. The caption
    // must be set first, as the size hint follows it.
    status->resize(std::max(m_statusWidth, status->sizeHint().width()), status->height());
}

void CQM471Dlg::ShowConnectionState() {
    const bool connected = m_session.loggerConnected == 1;
    ShowConnectionText();
    // Setup and download need a logger, so each button and its picture follow the connection. The
    // chart program works without one and stays enabled.
    for (int id : {kSetupPicture, kSetup, kDownloadPicture, kDownload}) EnableItem(id, connected);
    EnableItem(kChartPicture, true);
    EnableItem(kChart, true);
    for (int id : {kTemperature, kBatteryGauge, kBatteryPercent, kHumidity}) ShowItem(id, connected);
}

// The order matters. The timer stops and the count rises before the window opens, so no new cycle
// starts from here and a pending answer is discarded. Afterwards the connection is shown anew,
// because the window used the same session, and the waiting files are counted again, because a
// download may have changed their number. Only then do the ticks resume.
void CQM471Dlg::ShowModal(Dialog &window) {
    KillTimer(kReadingsTimer);
    ++m_modalsOpened;
    window.DoModal();
    ShowConnectionState();
    m_filesWaiting = CountFilesWaiting(PathToBytes(ExeFolder()));
    ShowFilesWaiting();
    SetTimer(kReadingsTimer, kReadingsPeriodMs);
}

void CQM471Dlg::OnSetup() { ShowModal(m_setupDlg); }
void CQM471Dlg::OnDownload() { ShowModal(m_downloadDlg); }

void CQM471Dlg::OnChartAnalysis() {
    ShellExecute({ShellRequest::Kind::StartProgram, ExeFolder() + QStringLiteral("report"), {}, ExeFolder()});
}

void CQM471Dlg::OnHelpButton() { OpenHelpFile(QStringLiteral("main-window.html")); }

void CQM471Dlg::OnSetupPicture() {
    // The picture asks for the state of the button it stands for, so it cannot open the window
    // while the button is disabled.
    if (IsItemEnabled(kSetup)) OnSetup();
}
void CQM471Dlg::OnDownloadPicture() {
    if (IsItemEnabled(kDownload)) OnDownload();
}
void CQM471Dlg::OnChartPicture() {
    if (IsItemEnabled(kChart)) OnChartAnalysis();
}

void CQM471Dlg::OnLanguageChanged() {
    ApplyLanguage(ComboSelection(kLanguage));
    WriteLanguageSetting(SettingsPath(), ComboSelection(kLanguage));
}

void CQM471Dlg::ApplyLanguage(int index) {
    // One way to set the interface language here: the text table's. An index naming no language
    // leaves the texts in the language they were in.
    if (index == 0) SetInterfaceLanguage(kLanguageEnglishUK);
    else if (index == 1) SetInterfaceLanguage(kLanguageFrench);
    // Called with the index as it is, even one that names no language in the text table.
    UseToolkitLanguage(index);
    languageIndex = index;
    SetTitle(Text(TextId::kMainTitle));
    const std::pair<int, TextId> captions[] = {{kHelp, TextId::kHelp},
                                               {kDownload, TextId::kDownloadRecords},
                                               {kChart, TextId::kChartAnalysis},
                                               {kSetup, TextId::kSetup},
                                               {kTemperatureLabel, TextId::kTemperature},
                                               {kHumidityLabel, TextId::kHumidity},
                                               {kHumidityUnit, TextId::kHumidityUnit},
                                               {kBatteryLabel, TextId::kBatteryStatus}};
    for (const auto &[control, text] : captions) SetItemCaption(*this, control, text);
    ShowConnectionText();
    // For screen readers: the language list's label, and each picture named after the button it
    // stands for.
    SetItemCaption(*this, kLanguageLabel, TextId::kLanguage);
    const std::pair<int, TextId> pictureNames[] = {{kSetupPicture, TextId::kSetup},
                                                   {kDownloadPicture, TextId::kDownloadRecords},
                                                   {kChartPicture, TextId::kChartAnalysis}};
    for (const auto &[picture, text] : pictureNames) NameItem(picture, Text(text));
    // The tooltip is composed text, not a caption from the tables above, so it has to be built
    // again after the language is set.
    ShowFilesWaiting();
    // Worded anew in the language just chosen.
    const LibraryStatus problem = m_libraryProblem;
    // Clearing the stored problem gets past the equality check in ShowLibraryProblem, which would
    // otherwise leave the old wording. The copy above keeps the value through this. A message
    // already shown is not repeated, since m_libraryProblemTold stays set.
    m_libraryProblem = {};
    ShowLibraryProblem(problem);
}
