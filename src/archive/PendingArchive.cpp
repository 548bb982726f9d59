// SPDX-License-Identifier: MIT
#include "archive/PendingArchive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "archive/LoggerIdentity.h"
#include "archive/Provenance.h"
#include "archive/Sha256.h"
#include "archive/SqlStatements.h"
#include "datafile/DataFileReader.h"
#include "datafile/IsoTime.h"
#include "files/AtomicFile.h"
#include "files/UserFiles.h"
#include "files/WholeFile.h"
#include "platform/PathBytes.h"

namespace {

// Far more than any queue of real files takes; a bigger file is not the queue.
constexpr std::size_t kLongestQueue = 16 << 20;

// Held while the queue is read and written, so that two programs never lose each other's entries.
class QueueLock {
public:
    // The lock is taken on a file of its own beside the queue, made on first use and left there.
    // O_NOFOLLOW refuses a symbolic link in its place, and O_CLOEXEC keeps a program started
    // meanwhile from inheriting the descriptor and with it the lock.
    explicit QueueLock(const std::string &queue)
        : m_fd(::open((queue + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        // Waits for as long as another holder has the lock. It is advisory, so it holds off only
        // code that takes it too.
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    // A copy would close the same descriptor a second time.
    QueueLock(const QueueLock &) = delete;
    QueueLock &operator=(const QueueLock &) = delete;
    ~QueueLock() {
        // Closing the descriptor also releases the lock, so it lasts exactly as long as this
        // object's scope.
        if (m_fd >= 0) ::close(m_fd);
    }

private:
    int m_fd;
};

std::string QueuePath(const std::string &programFolder) {
    return UserFilePath(UserFile::PendingArchive, programFolder);
}

// A path's bytes as text that any JSON reader keeps: UTF-8 where it is, the rest percent-encoded.
QString PathText(const std::string &path) {
    // QByteArray's own encoding: QUrl's takes a QString, and a name that is not UTF-8 would reach
    // it as U+FFFD, the file then "gone" while it is there.
    return QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/ !$&'()*+,;=:@~[]{}^`|\"<>#?\\"));
}
// Undoes PathText, whose text is plain ASCII: a byte 0xE9 is stored as %E9 and a literal percent
// sign as %25, so both come back unchanged.
std::string PathOfText(const QString &text) { return QByteArray::fromPercentEncoding(text.toLatin1()).toStdString(); }

// Compact JSON escapes line breaks inside strings, so the newline added at the end is the only one
// and Read can split on it. The "time" text is for people; FromLine takes the time from
// "time_seconds" alone.
QByteArray Line(const PendingFile &file) {
    QJsonObject object{{"path", PathText(file.path)},
                       {"sha256", file.sha256},
                       {"reason", file.reason},
                       {"time", QString::fromStdString(IsoTime(file.time, true))},
                       {"time_seconds", static_cast<qint64>(file.time)}};
    if (file.configuration)
        object["configuration"] = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(&*file.configuration), kLoggerConfigSize).toHex());
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Text that is not a JSON object gives an empty object and fails the first check. Only the path
// and the hash are required: a missing reason becomes empty and a missing time 0.
std::optional<PendingFile> FromLine(const QByteArray &line) {
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    if (!object["path"].isString() || !object["sha256"].isString()) return std::nullopt;
    PendingFile file{PathOfText(object["path"].toString()), object["sha256"].toString(), object["reason"].toString(),
                     object["time_seconds"].toInteger(), std::nullopt};
    if (object.contains("configuration")) {
        file.configuration =
            ConfigurationFromBytes(QByteArray::fromHex(object["configuration"].toString().toLatin1()));
        // A configuration that is present but unreadable refuses the whole line; dropping it would
        // make Retry archive the download as an import.
        if (!file.configuration) return std::nullopt;
    }
    return file;
}

// A missing file is an empty queue. Any other trouble, even one bad line, returns a problem and no
// files at all, which callers must check before writing, or the entries would be lost.
PendingList Read(const std::string &queue) {
    const WholeFile stored = ReadWholeFile(queue, kLongestQueue);
    if (stored.outcome == WholeFile::Outcome::kMissing) return {};
    const QString name = PathFromBytes(queue);
    if (stored.outcome != WholeFile::Outcome::kRead)
        return {{}, name + QStringLiteral(": ") + QString::fromStdString(WholeFileProblem(stored))};
    PendingList list;
    int number = 0;
    for (const QByteArray &line : QByteArray::fromStdString(stored.bytes).split('\n')) {
        // Blank lines are counted before they are skipped, so the number in the message matches
        // the line in the file. The piece after the last newline is such a blank.
        ++number;
        if (line.trimmed().isEmpty()) continue;
        const std::optional<PendingFile> file = FromLine(line);
        if (!file) return {{}, name + QStringLiteral(": line %1 is not a file waiting to be archived").arg(number)};
        list.files.push_back(*file);
    }
    return list;
}

// Replaces the whole queue with these files, an empty list leaving an empty file. The result is
// empty on success.
QString Write(const std::string &queue, const std::vector<PendingFile> &files) {
    QByteArray text;
    for (const PendingFile &file : files) text += Line(file);
    std::error_code error;
    if (!WriteFileAtomically(queue, std::span(reinterpret_cast<const uint8_t *>(text.constData()),
                                               static_cast<std::size_t>(text.size())),
                             error))
        return PathFromBytes(queue) + QStringLiteral(": ") + QString::fromStdString(error.message());
    return {};
}

// Under the lock: the queue with `change` made to its list.
template <typename Change>
QString Update(const std::string &programFolder, Change change) {
    const std::string queue = QueuePath(programFolder);
    const QueueLock lock(queue);
    PendingList list = Read(queue);
    // Stops before the change and the write, so a queue that could not be read stays as it is on
    // disk.
    if (!list.problem.isEmpty()) return list.problem;
    change(list.files);
    return Write(queue, list.files);
}

void Forget(std::vector<PendingFile> &files, const std::string &path) {
    std::erase_if(files, [&path](const PendingFile &file) { return file.path == path; });
}

// The outcome of archiving `file` again, unless it was deleted or changed since.
PendingRetry Retry(const Archive &archive, const PendingFile &file) {
    // Starts as not archived, so the early returns below need only set a problem, or another
    // outcome.
    PendingRetry retry{file, PendingRetry::Outcome::kNotArchived, {}, {}};
    const WholeFile read = ReadWholeFile(file.path, kMaxDataFileBytes);
    if (read.outcome == WholeFile::Outcome::kMissing) {
        retry.outcome = PendingRetry::Outcome::kMissing;
        return retry;
    }
    if (read.outcome != WholeFile::Outcome::kRead) {
        retry.problem = QString::fromStdString(WholeFileProblem(read));
        return retry;
    }
    const QByteArray bytes = QByteArray::fromStdString(read.bytes);
    // The hash is taken of the bytes in memory, the same ones archived below, so a change to the
    // file after this read cannot slip in.
    if (Sha256Hex(bytes) != file.sha256) {
        retry.outcome = PendingRetry::Outcome::kChanged;
        return retry;
    }
    try {
        // An archiving that committed before its program could take the file off the queue.
        const QVariant held = SqlValue(archive.Database(), QStringLiteral("SELECT MIN(id) FROM downloads WHERE sha256 = ?"),
                                       {file.sha256});
        // MIN gives NULL when no download has this hash; otherwise the lowest id is reported and
        // nothing is added again.
        if (!held.isNull()) {
            retry.outcome = PendingRetry::Outcome::kArchived;
            retry.archived.alreadyArchived = true;
            retry.archived.downloadId = held.toLongLong();
            return retry;
        }
    } catch (const ArchiveFailure &failure) {
        retry.problem = failure.reason;
        return retry;
    }
    DownloadToArchive download;
    // The presence of a configuration is what tells a download from an import.
    download.kind = file.configuration ? DownloadKind::kDownload : DownloadKind::kImport;
    // The span points into `read`, which must outlive the ArchiveDownload call.
    download.fileBytes = std::span(reinterpret_cast<const uint8_t *>(read.bytes.data()), read.bytes.size());
    download.fileName = PathFromBytes(file.path);
    download.configuration = file.configuration;
    download.provenance = CurrentProvenance();
    retry.archived = ArchiveDownload(archive, download);
    if (retry.archived.problem.isEmpty())
        retry.outcome = PendingRetry::Outcome::kArchived;
    else
        retry.problem = retry.archived.problem;
    return retry;
}

}  // namespace

PendingList ReadPendingFiles(const std::string &programFolder) {
    const std::string queue = QueuePath(programFolder);
    const QueueLock lock(queue);
    return Read(queue);
}

QString AddPendingFile(const std::string &programFolder, const PendingFile &file) {
    return Update(programFolder, [&file](std::vector<PendingFile> &files) {
        // Removing the old entry first keeps a path in the queue at most once; a file added again
        // moves to the end with its new hash and reason.
        Forget(files, file.path);
        files.push_back(file);
    });
}

QString RemovePendingFile(const std::string &programFolder, const std::string &path) {
    return Update(programFolder, [&path](std::vector<PendingFile> &files) { Forget(files, path); });
}

std::vector<PendingRetry> RetryPendingFiles(const std::string &programFolder, const Archive &archive) {
    const std::string queue = QueuePath(programFolder);
    const QueueLock lock(queue);
    PendingList list = Read(queue);
    std::vector<PendingRetry> retries;
    // An unreadable queue gives the same empty result as an empty one; ReadPendingFiles is what
    // returns the reason.
    if (!list.problem.isEmpty() || list.files.empty()) return retries;
    std::vector<PendingFile> left;
    bool changed = false;
    for (const PendingFile &file : list.files) {
        retries.push_back(Retry(archive, file));
        // Refers into the vector, so it holds only until the next push_back, which comes in the
        // next round.
        const PendingRetry &retry = retries.back();
        // The queue needs rewriting when an entry leaves it or its reason differs. A file refused
        // again for the reason already stored changes nothing.
        changed = changed || retry.outcome == PendingRetry::Outcome::kArchived ||
                  (!retry.problem.isEmpty() && retry.problem != file.reason);
        if (retry.outcome == PendingRetry::Outcome::kArchived) continue;
        left.push_back(file);
        if (!retry.problem.isEmpty()) left.back().reason = retry.problem;
    }
    // Files that are gone or changed stay as they were: the queue is not rewritten for them.
    if (changed) Write(queue, left);
    return retries;
}
