// SPDX-License-Identifier: MIT
// The main window: live readings, the way to the setup and download windows, chart and help.
#pragma once

#include <QFutureWatcher>
#include <QIcon>
#include <cstddef>
#include <optional>
#include <string>

#include "app/LiveReadings.h"
#include "download/DownLoadDlg.h"
#include "logger/ReadingFormat.h"
#include "session/LoggerSession.h"
#include "setup/SetupDlg.h"
#include "ui/Dialog.h"

class CQM471Dlg : public Dialog {
    Q_OBJECT
public:
    explicit CQM471Dlg(LoggerSession &session);

    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

    void ShowConnectionState();
    // What one live-readings cycle found, in this window.
    void ShowLiveReadings(const LiveReadingsCycle &cycle);
    // Why the logger library cannot be used (empty while it can): in the connection text's tooltip,
    // and once in a message, since a program started from the desktop menu shows no stderr.
    void ShowLibraryProblem(const LibraryStatus &problem);
    void OnSetup();
    void OnDownload();
    void OnChartAnalysis();
    void OnHelpButton();
    void OnSetupPicture();
    void OnDownloadPicture();
    void OnChartPicture();
    void OnLanguageChanged();
    void ApplyLanguage(int index);

    CSetupDlg &SetupWindow() { return m_setupDlg; }
    CDownLoadDlg &DownloadWindow() { return m_downloadDlg; }

    // The battery value from which the gauge was last set; kept for the whole run of the program.
    float batteryReference = kBatteryFullReference;

private:
    void ShowModal(Dialog &window);
    // Says on the download button, as its tooltip, how many data files wait to be archived.
    void ShowFilesWaiting();
    // "Connected", or while none is: "Not Connected", or that the library is still starting.
    void ShowConnectionText();

    LoggerSession &m_session;
    // Counts the modal windows opened: a cycle asked before one opened is not shown, since that
    // window has taken the logger's state over since.
    unsigned m_modalsOpened = 0;
    int m_statusWidth = 0;  // the connection text's own width
    QIcon m_icon;
    CSetupDlg m_setupDlg;
    CDownLoadDlg m_downloadDlg;
    std::optional<std::size_t> m_filesWaiting;
    LibraryStatus m_libraryProblem;
    bool m_libraryProblemTold = false;
    QFutureWatcher<std::optional<std::size_t>> m_waitingWatcher;
};
