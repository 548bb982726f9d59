// SPDX-License-Identifier: MIT
#include "app/QM471Dlg.h"

#include "app/LiveReadings.h"
#include "app/MainWindowTemplate.h"
#include "app/Settings.h"
#include "device/SharedState.h"
#include "download/FilesWaiting.h"
#include "platform/PathBytes.h"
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
// Runs the main window: a one-second timer drives the live readings, the buttons open the setup
// and download windows or start the report program, and the language list retranslates the window
// in place. Handlers are bound to controls in the constructor, but texts, language and timer are
// set up in OnInitDialog. From then on loggerConnected decides which controls can be used, and
// ShowConnectionState must be called after it changes for the window to follow.
constexpr int kReadingsTimer = 1;
constexpr int kReadingsPeriodMs = 1000;
}  // namespace

CQM471Dlg::CQM471Dlg()
    : Dialog(MainWindowTemplate()),
      m_setupDlg(this),
      m_downloadDlg(this) {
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
    // The archiving started in OnInitDialog reports here. Having this window as the context object
    // makes the slot run in the window's thread, so it may touch the controls.
    connect(&m_waitingWatcher, &QFutureWatcher<std::optional<std::size_t>>::finished, this, [this] {
        m_filesWaiting = m_waitingWatcher.result();
        ShowFilesWaiting();
    });
}

bool CQM471Dlg::OnInitDialog() {
    setWindowIcon(m_icon);
    // OnLanguageChanged below reads the choice back from the list, so the entries and the
    // selection must be in place before it is called. The entries' order is the index: 0 English,
    // 1 French.
    languageIndex = ReadLanguageSetting(SettingsPath());
    AddComboEntry(kLanguage, Text(TextId::kEnglish));
    AddComboEntry(kLanguage, Text(TextId::kFrench));
    SetComboSelection(kLanguage, languageIndex);
    OnLanguageChanged();
    // Starts as not connected: setup and download stay disabled and the readings hidden until the
    // state is shown again with a logger present.
    loggerConnected = 0;
    ShowConnectionState();
    SetTimer(kReadingsTimer, kReadingsPeriodMs);
    // Files an earlier download wrote but could not archive are archived now, out of the way.
    m_waitingWatcher.setFuture(ArchiveFilesWaitingInBackground(PathToBytes(ExeFolder())));
    return true;
}

void CQM471Dlg::ShowLibraryProblem(const std::string &problem) {
    // An unchanged problem ends here, so repeated reports cost nothing. The member starts empty,
    // so a first report of "no problem" changes nothing either.
    if (problem == m_libraryProblem) return;
    m_libraryProblem = problem;
    const QString text =
        problem.empty() ? QString() : Text(TextId::kLibraryProblem).arg(QString::fromStdString(problem));
    Item(kStatus)->setToolTip(text);
    if (problem.empty() || m_libraryProblemTold) return;
    // Set before the box opens, so that a call arriving while it is up opens no second one. It is
    // not reset when the problem clears: a later, different problem changes only the tooltip.
    m_libraryProblemTold = true;
    ShowMessageBox({this, text + QStringLiteral("\n\n") + Text(TextId::kLibraryProblemMessage),
                    Text(TextId::kMainTitle), MessageIcon::Warning});
}

void CQM471Dlg::ShowFilesWaiting() {
    const QString text = FilesWaitingText(m_filesWaiting);
    for (int id : {kDownload, kDownloadPicture}) Item(id)->setToolTip(text);
}

void CQM471Dlg::OnTimer(int timerId) {
    if (timerId == kReadingsTimer) RunLiveReadingsCycle(*this);
}

void CQM471Dlg::ShowConnectionState() {
    const bool connected = loggerConnected == 1;
    SetItemCaption(*this, kStatus, connected ? TextId::kConnected : TextId::kNotConnected);
    for (int id : {kSetupPicture, kSetup, kDownloadPicture, kDownload}) EnableItem(id, connected);
    // The chart program needs no connected logger, so its button and picture stay usable in both
    // states.
    EnableItem(kChartPicture, true);
    EnableItem(kChart, true);
    for (int id : {kTemperature, kBatteryGauge, kBatteryPercent, kHumidity}) ShowItem(id, connected);
}

// Live readings pause while the other window is open, since the timer is stopped first and
// restarted last. In between, everything that window may have changed is shown afresh: the
// connection state and the number of files still waiting.
void CQM471Dlg::ShowModal(Dialog &window) {
    KillTimer(kReadingsTimer);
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
    // A picture has a click of its own, so it checks its button's state and does nothing while
    // that button is disabled.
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
    // Also reached from OnInitDialog, so the setting is rewritten at each start and the chart
    // program's copy then matches.
    WriteLanguageSetting(SettingsPath(), ComboSelection(kLanguage));
}

void CQM471Dlg::ApplyLanguage(int index) {
    // One way to set the interface language here: the text table's. An index naming no language
    // leaves the texts in the language they were in.
    if (index == 0) SetInterfaceLanguage(kLanguageEnglishUK);
    else if (index == 1) SetInterfaceLanguage(kLanguageFrench);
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
    SetItemCaption(*this, kStatus, loggerConnected ? TextId::kConnected : TextId::kNotConnected);
    // For screen readers: the language list's label, and each picture named after the button it
    // stands for.
    SetItemCaption(*this, kLanguageLabel, TextId::kLanguage);
    const std::pair<int, TextId> pictureNames[] = {{kSetupPicture, TextId::kSetup},
                                                   {kDownloadPicture, TextId::kDownloadRecords},
                                                   {kChartPicture, TextId::kChartAnalysis}};
    for (const auto &[picture, text] : pictureNames) NameItem(picture, Text(text));
    // The tooltips hold translated text, so they are rebuilt from the kept count.
    ShowFilesWaiting();
    // ShowLibraryProblem ignores a text equal to the stored one, so the member is cleared first to
    // have the tooltip rebuilt in the new language. The copy is needed because clearing the member
    // would also empty an argument that refers to it.
    const std::string problem = m_libraryProblem;
    m_libraryProblem.clear();
    ShowLibraryProblem(problem);
}
