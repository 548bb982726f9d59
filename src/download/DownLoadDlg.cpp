// SPDX-License-Identifier: MIT
#include "download/DownLoadDlg.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <optional>
#include <span>

#include "archive/ArchiveChoice.h"
#include "archive/AuditEvents.h"
#include "archive/Provenance.h"
#include "convert/ConvertRecords.h"
#include "datafile/CountSamples.h"
#include "datafile/DataFile.h"
#include "device/Device.h"
#include "device/LoggerErase.h"
#include "device/RecordTransfer.h"
#include "download/ArchiveCoverage.h"
#include "download/DownLoadTemplate.h"
#include "platform/Clock.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"
#include "platform/StringTable.h"
#include "platform/UserFileLocation.h"
#include "ui/FileSaveDialog.h"
#include "ui/HelpFile.h"
#include "ui/ItemCaption.h"
#include "ui/MessageBox.h"
#include "ui/Shell.h"

using namespace download_ids;

namespace {

// Runs the download window on two timers: one follows whether a logger is attached, the other
// advances a download or an erase by one step per tick, so the window can handle events in
// between. A download passes from chunk reads in m_recordBuffer through conversion in
// m_convertedData to the data file, then to the archive on a worker thread. m_transferMode says
// what the step timer drives. m_totalBytes changes meaning along the way, so the steps must keep
// their order. One archive work is tracked at a time, which is why FinishArchiveWork comes before
// another starts.
constexpr int kPollTimer = 1;
constexpr int kPollPeriodMs = 250;
constexpr int kStepTimer = 2;
constexpr int kStepPeriodMs = 1;

const QString kLineEnd = QStringLiteral("\r\n");

std::string ProgramFolder() { return PathToBytes(ExeFolder()); }

// Archiving off, or the choice unreadable (then: why), for the steps that write to the archive
// besides a download.
struct ArchivingChoice {
    bool on = false;
    QString problem;
};
ArchivingChoice ChosenArchiving() {
    const StoredArchiveChoice stored = ReadArchiveChoice(ProgramFolder());
    // An unreadable choice counts as archiving on, with its problem, so the user is told the
    // reason instead of archiving silently seeming to be off.
    if (!stored.choice) return {true, stored.problem};
    return {stored.choice->archiving, {}};
}

}  // namespace

CDownLoadDlg::CDownLoadDlg(LoggerSession &session, QWidget *parent)
    : Dialog(DownLoadTemplate(), parent), m_session(session) {
    OnClicked(kDownload, [this] { OnDownloadClicked(); });
    OnClicked(kErase, [this] { OnEraseClicked(); });
    OnClicked(kHelp, [this] { OnHelpClicked(); });
    OnClicked(kClose, [this] { OnCloseClicked(); });
    static_cast<QLabel *>(Item(kArchiveStatus))->setWordWrap(true);  // a reason can be long
    connect(&m_archiveWatcher, &QFutureWatcher<ArchiveWork>::finished, this, [this] { ShowArchiveOutcome(); });
}

// Waits whether or not OnDestroy has run; where no work was started, this returns at once.
CDownLoadDlg::~CDownLoadDlg() { m_archiveWork.waitForFinished(); }

bool CDownLoadDlg::OnInitDialog() {
    SetTitle(Text(TextId::kDownload));
    const std::pair<int, TextId> captions[] = {{kStatusGroup, TextId::kDetailedStatus},
                                               {kHelp, TextId::kHelp},
                                               {kDownload, TextId::kDownload},
                                               {kErase, TextId::kEraseData},
                                               {kClose, TextId::kClose}};
    for (const auto &[control, text] : captions) SetItemCaption(*this, control, text);
    NameItem(kProgress, Text(TextId::kProgress));  // for screen readers: no label names it
    m_session.statusLog.clear();
    SetItemText(kArchiveStatus, QString());
    m_recordBuffer = std::make_shared<std::vector<uint8_t>>(kReceiveBufferSize, 0);
    m_opening = std::make_unique<QObject>();
    m_startAsked = false;
    ResetDialogState();
    return true;
}

void CDownLoadDlg::OnDestroy() {
    m_archiveWork.waitForFinished();  // a transaction under way is let finish, never cut off
    m_opening.reset();                // answers still to come are not this window's any more
    m_recordBuffer = {};              // the buffers are held only while the window is open
    m_convertedData = {};
}

void CDownLoadDlg::ResetDialogState() {
    m_session.loggerConnected = 0;
    m_transferMode = TransferMode::Idle;
    SetProgressPos(kProgress, 0);
    SetItemText(kPercent, QStringLiteral("0%"));
    ShowStatusLog();
    EnableTransferButtons(false);
    SetTimer(kPollTimer, kPollPeriodMs);
}

void CDownLoadDlg::AppendStatusLine(TextId text) {
    m_session.statusLog += Text(text) + kLineEnd;
    ShowStatusLog();
}

void CDownLoadDlg::ShowStatusLog() {
    SetItemText(kStatusLog, m_session.statusLog);
    ScrollToLastLine(kStatusLog);
}

// A tick that finds a call unanswered (the library may be stuck in one) does nothing: the calls
// stay in their order, and the window answers its user meanwhile.
void CDownLoadDlg::OnTimer(int timerId) {
    if (m_session.CallInFlight()) return;
    if (timerId == kPollTimer) PollAttachment();
    if (timerId != kStepTimer) return;
    if (m_transferMode == TransferMode::Downloading) TransferStep();
    if (m_transferMode == TransferMode::Erasing) ErasePoll();
}

// One log line per change of attachment, never one per poll.
void CDownLoadDlg::PollAttachment() {
    m_session.Ask(
        m_opening.get(), [](Device &device) { return device.LoggerIsAttached() != 0; },
        [this](bool attached) {
            if (attached == (m_session.loggerConnected == 1)) return;
            AppendStatusLine(attached ? TextId::kConnected : TextId::kNotConnected);
            m_session.loggerConnected = attached ? 1 : 0;
            EnableTransferButtons(attached);
        });
}

void CDownLoadDlg::OnDownloadClicked() {
    if (m_startAsked || m_transferMode != TransferMode::Idle) return;
    const std::optional<QString> chosen = AskSaveFileName(
        {this, QStringLiteral("dat"), QStringLiteral("Temp & RH Data Logger"), QStringLiteral("Data File(*.dat)"),
         QStringLiteral("*.dat"), UserFileLocation(UserFile::DataFolder)});
    if (!chosen) return;
    FinishArchiveWork();
    SetItemText(kArchiveStatus, QString());  // the line tells of the last download only
    m_session.dataFilePath = *chosen;
    m_session.dataFileName = QFileInfo(*chosen).fileName();

    struct Start {
        TransferStart outcome = TransferStart::OpenFailed;
        uint32_t dwRead = 0;
    };
    m_startAsked = true;
    m_session.Ask(
        m_opening.get(),
        [](Device &device) {
            Start start;
            start.outcome = StartTransfer(device, start.dwRead);
            return start;
        },
        [this](const Start &start) {
            m_startAsked = false;
            StartTransferAnswered(start.outcome, start.dwRead);
        });
}

void CDownLoadDlg::StartTransferAnswered(TransferStart outcome, uint32_t dwRead) {
    switch (outcome) {
        case TransferStart::OpenFailed:
            AppendStatusLine(TextId::kDownloadOpenFailed);
            return;
        case TransferStart::SizeFailed:
            AppendStatusLine(TextId::kRecordSizeFailed);
            return;
        case TransferStart::TooLarge:
            // More than the receive buffer holds: refused, with the sizes, rather than cut short unseen.
            m_session.statusLog += Text(TextId::kRecordSizeFailed) +
                         QStringLiteral(" (%1 > %2)").arg(dwRead).arg(kReceiveBufferSize) + kLineEnd;
            ShowStatusLog();
            return;
        case TransferStart::Started:
            break;
    }

    m_totalBytes = dwRead;
    m_chunkSize = logger_abi::kMaxReadChunk;
    m_receivedBytes = 0;
    m_transferMode = TransferMode::Downloading;
    AppendStatusLine(TextId::kDownloadingRecords);
    EnableTransferButtons(false);
    SetTimer(kStepTimer, kStepPeriodMs);
}

void CDownLoadDlg::TransferStep() {
    if (m_receivedBytes >= m_totalBytes) {
        CompleteDownload();
        return;
    }
    m_session.Ask(
        m_opening.get(),
        [buffer = m_recordBuffer, received = m_receivedBytes, total = m_totalBytes,
         chunk = m_chunkSize](Device &device) { return ReadNextChunk(device, *buffer, received, total, chunk); },
        [this](uint32_t got) {
            if (got == 0) {
                AppendStatusLine(TextId::kRecordReadFailed);
                EndTransfer();
                return;
            }
            m_receivedBytes += got;
            SetProgressPos(kProgress, TransferPercent(m_receivedBytes, m_totalBytes));
            ShowPercent();
        });
}

// The order matters because each step narrows m_totalBytes for the next: ConvertRecords sets it to
// the converted size, CountSamples cuts it to the length that counts, and SaveDataFile and
// StartArchiving use that length. The logger stays open until EndTransfer.
void CDownLoadDlg::CompleteDownload() {
    SetProgressPos(kProgress, 100);
    ShowPercent();
    m_transferMode = TransferMode::Idle;
    ConvertRecords();
    const std::size_t count = CountSamples();
    const bool saved = SaveDataFile();
    AppendStatusLine(TextId::kDownloadFinished);
    AppendCountLine(count);
    EndTransfer();
    // EndTransfer leaves m_convertedData and m_totalBytes alone, so the archive gets the same
    // bytes as the file.
    if (saved) StartArchiving();  // only once the user has seen the download finished
}

// The converted data can be larger than what was received (108 bytes for every 32 when every
// second step is a gap), so it gets a buffer of its exact size beside the receive buffer.
void CDownLoadDlg::ConvertRecords() {
    m_convertedData = ::ConvertRecords(std::span(*m_recordBuffer).first(m_totalBytes), m_session.LoggerConfig);
    m_totalBytes = static_cast<uint32_t>(m_convertedData.size());
}

std::size_t CDownLoadDlg::CountSamples() {
    const SampleCount count = ::CountSamples(std::span(m_convertedData).first(m_totalBytes));
    // Whatever lies past the counted length is left out of the file and of the archive.
    m_totalBytes = static_cast<uint32_t>(count.length);
    return count.samples;
}

bool CDownLoadDlg::SaveDataFile() {
    if (m_totalBytes == 0) return false;
    const std::span<const uint8_t> data = std::span(m_convertedData).first(m_totalBytes);
    // Recorded as not archived until its archiving commits: nothing is forgotten if the program stops.
    QueueDownloadFile(ProgramFolder(), DataFileBytes(data), m_session.dataFilePath, m_session.LoggerConfig);
    const bool saved = WriteDataFile(PathToBytes(m_session.dataFilePath), data);
    if (!saved) UnqueueDownloadFile(ProgramFolder(), m_session.dataFilePath);
    m_session.statusLog += Text(TextId::kSaveFile) + m_session.dataFileName +
                 Text(saved ? TextId::kSaveFileSucceeded : TextId::kSaveFileFailed) + kLineEnd;
    ShowStatusLog();
    if (!saved) return false;
    ShellExecute(
        {ShellRequest::Kind::StartProgram, ExeFolder() + QStringLiteral("report"), {m_session.dataFilePath}, ExeFolder()});
    return true;
}

void CDownLoadDlg::AppendCountLine(std::size_t count) {
    const QString line =
        count != 0 ? QString::number(count) + Text(TextId::kRecordsDownloaded) : Text(TextId::kNoRecordsDownloaded);
    m_session.statusLog += line + kLineEnd;
    ShowStatusLog();
}

void CDownLoadDlg::EndTransfer() {
    m_transferMode = TransferMode::Idle;
    m_session.Send([](Device &device) { device.LoggerClose(); });
    EnableTransferButtons(true);
    KillTimer(kStepTimer);
}

// The work captures copies of everything it needs: it may outlive the download's buffers.
void CDownLoadDlg::StartArchiving() {
    std::vector<uint8_t> bytes = DataFileBytes(std::span(m_convertedData).first(m_totalBytes));  // as written
    m_archiveOutcomeShown = false;
    m_archiveWork = QtConcurrent::run(
        [bytes = std::move(bytes), file = m_session.dataFilePath, config = m_session.LoggerConfig, folder = ProgramFolder()] {
            ArchiveWork work;
            work.kind = ArchiveWork::Kind::kDownload;
            work.fileName = file;
            work.archiving = ArchiveWrittenDownload(folder, bytes, file, config);
            return work;
        });
    m_archiveWatcher.setFuture(m_archiveWork);
}

void CDownLoadDlg::StartRecordingErase() {
    FinishArchiveWork();
    const ArchivingChoice choice = ChosenArchiving();
    if (!choice.on) return;
    m_archiveOutcomeShown = false;
    m_archiveWork = QtConcurrent::run([problem = choice.problem, config = m_session.LoggerConfig, folder = ProgramFolder()] {
        ArchiveWork work;
        work.kind = ArchiveWork::Kind::kErase;
        work.eraseProblem = problem;
        if (!problem.isEmpty()) return work;
        const OpenedArchive opened = OpenChosenArchive(folder);
        work.eraseProblem = opened.archive ? RecordErase(*opened.archive, config, std::nullopt, CurrentProvenance()) : opened.problem;
        return work;
    });
    m_archiveWatcher.setFuture(m_archiveWork);
}

// Blocks until the work ends and shows its outcome at once. The watcher's signal may still arrive
// afterwards, but then finds it already shown.
void CDownLoadDlg::FinishArchiveWork() {
    m_archiveWork.waitForFinished();
    ShowArchiveOutcome();
}

void CDownLoadDlg::ShowArchiveOutcome() {
    // An empty future also counts as finished but has no result to give, so the flag may be false
    // only once a work has been started.
    if (m_archiveOutcomeShown || !m_archiveWork.isFinished()) return;
    m_archiveOutcomeShown = true;
    const ArchiveWork work = m_archiveWork.result();
    if (work.kind == ArchiveWork::Kind::kErase) {
        // A recorded erase shows nothing, leaving the last download's line in place; only a
        // failure replaces it.
        if (!work.eraseProblem.isEmpty())
            SetItemText(kArchiveStatus, Text(TextId::kEraseNotAudited).arg(work.eraseProblem));
        return;
    }
    const DownloadArchiving &archiving = work.archiving;
    switch (archiving.outcome) {
        case DownloadArchiving::Outcome::kOff:
            return;
        case DownloadArchiving::Outcome::kFailed:
            // Both texts go into one arg call, so a percent sign with a digit in the problem is
            // not taken for a placeholder when the file name is filled in.
            SetItemText(kArchiveStatus, Text(TextId::kNotArchived).arg(archiving.problem, work.fileName));
            return;
        case DownloadArchiving::Outcome::kArchived:
            break;
    }
    QString line = Text(TextId::kArchived).arg(archiving.details.added).arg(archiving.details.samples);
    // Added only when there are differing samples, so the usual line stays short.
    if (archiving.details.differing != 0) line += Text(TextId::kArchivedDiffering).arg(archiving.details.differing);
    SetItemText(kArchiveStatus, line);
}

// The erase question, with what the archive lacks of the logger unless archiving is off. A
// download still being archived is waited for: its samples count as archived.
QString CDownLoadDlg::EraseQuestion() {
    const QString question = Text(TextId::kEraseQuestion);
    const ArchivingChoice choice = ChosenArchiving();
    if (!choice.on) return question;
    FinishArchiveWork();
    const ArchivedUntil archived = choice.problem.isEmpty() ? ArchivedUntilFor(ProgramFolder(), m_session.LoggerConfig)
                                                            : ArchivedUntil{choice.problem, false, std::nullopt};
    const QString sentence = ArchiveCoverageSentence(archived, m_session.LoggerConfig, m_session.loggerConfigClockAt, CurrentTime());
    return sentence.isEmpty() ? question : question + QLatin1Char(' ') + sentence;
}

void CDownLoadDlg::OnEraseClicked() {
    if (m_startAsked || m_transferMode != TransferMode::Idle) return;
    // Every record not yet downloaded is lost: asked first, before the logger is touched, with No
    // the answer Enter gives.
    if (!AskYesNo({this, EraseQuestion(), Text(TextId::kEraseData), MessageIcon::Warning})) return;
    SetProgressPos(kProgress, 0);
    m_startAsked = true;
    m_session.Ask(
        m_opening.get(), [](Device &device) { return StartErase(device); },
        [this](EraseStart start) {
            m_startAsked = false;
            StartEraseAnswered(start);
        });
}

void CDownLoadDlg::StartEraseAnswered(EraseStart start) {
    switch (start) {
        case EraseStart::OpenFailed:
            AppendStatusLine(TextId::kDownloadOpenFailed);
            return;
        case EraseStart::Refused:
            AppendStatusLine(TextId::kEraseRequestFailed);
            return;
        case EraseStart::Started:
            break;
    }
    m_transferMode = TransferMode::Erasing;
    AppendStatusLine(TextId::kErasingRecords);
    EnableTransferButtons(false);
    EnableItem(kClose, false);
    SetTimer(kStepTimer, kStepPeriodMs);
}

void CDownLoadDlg::ErasePoll() {
    m_session.Ask(
        m_opening.get(), [](Device &device) { return device.LoggerEraseStatus(); },
        [this](char reply) { EraseReplied(reply); });
}

void CDownLoadDlg::EraseReplied(char reply) {
    if (reply == kEraseRunning) {
        SetProgressPos(kProgress, ProgressPos(kProgress) + kErasePercentPerPoll);
        ShowPercent();
        return;
    }
    if (reply == kEraseDone) {
        SetProgressPos(kProgress, 100);
        ShowPercent();
        AppendStatusLine(TextId::kEraseFinished);
        EndErase();
        StartRecordingErase();
        return;
    }
    AppendStatusLine(TextId::kEraseFailed);
    EndErase();
}

void CDownLoadDlg::EndErase() {
    m_transferMode = TransferMode::Idle;
    m_session.Send([](Device &device) { device.LoggerClose(); });
    EnableTransferButtons(true);
    EnableItem(kClose, true);
    KillTimer(kStepTimer);
}

void CDownLoadDlg::OnHelpClicked() { OpenHelpFile(QStringLiteral("download.html")); }

// A download in progress is abandoned: nothing is converted or written.
void CDownLoadDlg::OnCloseClicked() {
    KillTimer(kPollTimer);
    KillTimer(kStepTimer);
    // After any call still in progress: the window ends now, whatever the library does.
    m_session.Send([](Device &device) { device.LoggerClose(); });
    EndDialog(QDialog::Rejected);
}

// Esc and the close box act as Close, and like it are unavailable while the logger erases.
void CDownLoadDlg::OnCancel() {
    if (IsItemEnabled(kClose)) OnCloseClicked();
}

// The label shows the bar's own position, which the bar holds within 0 to 100.
void CDownLoadDlg::ShowPercent() { SetItemText(kPercent, QString::number(ProgressPos(kProgress)) + QLatin1Char('%')); }

// Download and Erase are switched together, since each needs an attached logger that is not in
// use.
void CDownLoadDlg::EnableTransferButtons(bool enable) {
    EnableItem(kDownload, enable);
    EnableItem(kErase, enable);
}
