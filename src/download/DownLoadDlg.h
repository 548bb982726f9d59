// SPDX-License-Identifier: MIT
// The download window: transfers the logger's recorded data into a data file, erases the logger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/TextId.h"
#include "ui/Dialog.h"

enum class TransferMode : uint8_t { Idle = 0, Downloading = 1, Erasing = 2 };

class CDownLoadDlg : public Dialog {
    Q_OBJECT
public:
    explicit CDownLoadDlg(QWidget *parent = nullptr);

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

protected:
    void OnCancel() override;
    void OnDestroy() override;

private:
    void PollAttachment();
    void TransferStep();
    void CompleteDownload();
    void ConvertRecords();
    std::size_t CountSamples();
    void SaveDataFile();
    void AppendCountLine(std::size_t count);
    void EndTransfer();
    void ErasePoll();
    void EndErase();
    void ShowPercent();
    void EnableTransferButtons(bool enable);

    uint32_t m_chunkSize = 0;
    uint32_t m_receivedBytes = 0;
    uint32_t m_totalBytes = 0;
    // The receive buffer, allocated once while the window is open; the last download's converted data.
    std::vector<uint8_t> m_recordBuffer;
    std::vector<uint8_t> m_convertedData;
    TransferMode m_transferMode = TransferMode::Idle;
};
