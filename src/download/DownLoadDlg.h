// SPDX-License-Identifier: MIT
// The download window: transfers the logger's recorded data into a data file, erases the logger.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/ChosenArchive.h"
#include "device/LoggerErase.h"
#include "device/RecordTransfer.h"
#include "platform/TextId.h"
#include "session/LoggerSession.h"
#include "ui/Dialog.h"

enum class TransferMode : uint8_t { Idle = 0, Downloading = 1, Erasing = 2 };

class CDownLoadDlg : public Dialog {
    Q_OBJECT
public:
    explicit CDownLoadDlg(LoggerSession &session, QWidget *parent = nullptr);
    ~CDownLoadDlg() override;  // waits for the archive work under way

    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

    void OnDownloadClicked();
    void OnEraseClicked();
    void OnHelpClicked();
    void OnCloseClicked();

    void AppendStatusLine(TextId text);
    void ShowStatusLog();
    void ResetDialogState();

    TransferMode CurrentTransferMode() const { return m_transferMode; }

    // Waits for the archive work started by the last download or erase and shows its outcome.
    void FinishArchiveWork();

protected:
    void OnCancel() override;
    void OnDestroy() override;

private:
    void PollAttachment();
    void StartTransferAnswered(TransferStart outcome, uint32_t dwRead);
    void TransferStep();
    void CompleteDownload();
    void ConvertRecords();
    std::size_t CountSamples();
    bool SaveDataFile();  // true when a file was written
    void AppendCountLine(std::size_t count);
    void EndTransfer();
    void StartEraseAnswered(EraseStart start);
    void ErasePoll();
    void EraseReplied(char reply);
    void EndErase();
    void ShowPercent();
    void EnableTransferButtons(bool enable);
    void StartArchiving();
    void StartRecordingErase();
    void ShowArchiveOutcome();
    QString EraseQuestion();

    LoggerSession &m_session;
    uint32_t m_chunkSize = 0;
    uint32_t m_receivedBytes = 0;
    uint32_t m_totalBytes = 0;
    // The receive buffer, allocated once while the window is open, and shared with the read in
    // progress, which may end after the window; the last download's converted data.
    std::shared_ptr<std::vector<uint8_t>> m_recordBuffer;
    std::vector<uint8_t> m_convertedData;
    TransferMode m_transferMode = TransferMode::Idle;
    // A download or erase start asked of the logger and not yet answered: another click waits.
    bool m_startAsked = false;
    // Lives from the opening of the window to its end: the session's answers go to it, so that a
    // late answer (a call the library was stuck in) is dropped once the window has closed.
    std::unique_ptr<QObject> m_opening;
    // The archive is written on a thread of its own (the archive may be a server across a network),
    // one piece of work at a time; its outcome is shown once, whoever asks first.
    struct ArchiveWork {
        enum class Kind { kDownload, kErase } kind = Kind::kDownload;
        DownloadArchiving archiving;
        QString eraseProblem;
        QString fileName;
    };
    QFuture<ArchiveWork> m_archiveWork;
    QFutureWatcher<ArchiveWork> m_archiveWatcher;
    bool m_archiveOutcomeShown = true;
};
