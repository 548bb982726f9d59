// SPDX-License-Identifier: MIT
// The main window: live readings, the way to the setup and download windows, chart and help.
#pragma once

#include <QFutureWatcher>
#include <QIcon>
#include <cstddef>
#include <optional>
#include <string>

#include "download/DownLoadDlg.h"
#include "setup/SetupDlg.h"
#include "ui/Dialog.h"

class CQM471Dlg : public Dialog {
    Q_OBJECT
public:
    CQM471Dlg();

    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

    void ShowConnectionState();
    // Why the logger library cannot be used (empty while it can): in the connection text's tooltip,
    // and once in a message, since a program started from the desktop menu shows no stderr.
    void ShowLibraryProblem(const std::string &problem);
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

private:
    void ShowModal(Dialog &window);
    // Says on the download button, as its tooltip, how many data files wait to be archived.
    void ShowFilesWaiting();

    QIcon m_icon;
    CSetupDlg m_setupDlg;
    CDownLoadDlg m_downloadDlg;
    std::optional<std::size_t> m_filesWaiting;
    std::string m_libraryProblem;
    bool m_libraryProblemTold = false;
    QFutureWatcher<std::optional<std::size_t>> m_waitingWatcher;
};
