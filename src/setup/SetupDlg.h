// SPDX-License-Identifier: MIT
// The setup window: shows the logger's configuration and writes it back changed.
#pragma once

#include <QFuture>
#include <QString>
#include <cstdint>
#include <memory>

#include "device/LoggerConfig.h"
#include "platform/TextId.h"
#include "session/LoggerSession.h"
#include "ui/Dialog.h"
#include "ui/MessageBox.h"

class CSetupDlg : public Dialog {
    Q_OBJECT
public:
    explicit CSetupDlg(LoggerSession &session, QWidget *parent = nullptr);
    ~CSetupDlg() override;  // waits for the audit row under way

    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

    // Reads the logger into LoggerConfig (on the session's thread) and fills the controls; a failed
    // open or read changes nothing.
    void LoadLoggerConfig();
    // Shows the connection state: blanks the logger's values while none is connected, enables Save
    // and ticks the clock only while one is.
    void RefreshConnectionState();
    void ShowTemperatureUnit(int32_t unit);

    void OnSaveClicked();
    void OnCloseClicked();
    void OnHelpClicked();
    void OnCelsiusClicked();
    void OnFahrenheitClicked();

protected:
    void OnDestroy() override;

private:
    void ShowLoadedConfig(const LoggerConfigRecord &config);
    void PollAttachment();
    // What follows a write the logger accepted.
    void SaveWritten();
    void TickClock();
    void TickClockWhileLoaded();
    void CompleteSave();
    // Once the save's message is shown: why the audit trail could not record the write, if it could not.
    void ShowAuditProblem();
    // Reads a humidity limit; a negative one is refused with its message.
    bool TakeHumidityLimit(int editId, TextId refusal, int32_t &limit);
    void ConvertTemperatureLimits(int32_t (*convert)(int32_t), const QString &unitText);
    void ShowWarning(TextId message, MessageIcon icon);

    LoggerSession &m_session;
    // What LoggerConfig goes back to when the window ends: the record as last read from or written
    // to the logger, so entries that never reached it do not outlive the window.
    LoggerConfigRecord m_loadedConfig{};
    // The record's clock was read from the logger (or written to it) by this opening of the window.
    bool m_clockLoaded = false;
    // From a successful write until the completion closes the logger.
    bool m_loggerOpenForSave = false;
    // A Save's open and write asked of the logger and not yet answered: another Save waits.
    bool m_saveAsked = false;
    // Lives from the opening of the window to its end: the session's answers go to it, so that a
    // late answer (a call the library was stuck in) is dropped once the window has closed.
    std::unique_ptr<QObject> m_opening;
    // The last write's row in the archive's audit trail: empty, or why it could not be appended.
    QFuture<QString> m_auditRecord;
};
