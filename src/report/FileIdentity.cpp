// SPDX-License-Identifier: MIT
#include "report/FileIdentity.h"

#include <QFileInfo>
#include <cstring>

#include "archive/Sha256.h"
#include "files/WholeFile.h"
#include "platform/PathBytes.h"

namespace {

// Reads a file again and gives its size and hash only if it decodes to the same samples and
// segment headers as the content passed in. The comparison and the hash use the one buffer read
// here, so the digest belongs to the very bytes compared. A failed read or a mismatch leaves just
// the path.
template <typename T>
bool SameBytes(const std::vector<T> &a, const std::vector<T> &b) {
    // Empty vectors are settled before memcmp, which must not be given the null pointers their
    // data() may return.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Byte for byte, so that a NaN reading compares equal to itself.
bool SameContent(const DataFileContent &a, const DataFileContent &b) {
    if (a.segments.size() != b.segments.size() || !SameBytes(a.samples, b.samples)) return false;
    for (std::size_t s = 0; s < a.segments.size(); ++s)
        if (std::memcmp(&a.segments[s].header, &b.segments[s].header, sizeof(SegmentHeader)) != 0) return false;
    return true;
}

}  // namespace

FileIdentity IdentifyFile(const QString &path, const DataFileContent &shown) {
    FileIdentity identity;
    identity.path = QFileInfo(path).absoluteFilePath();
    const WholeFile file = ReadWholeFile(PathToBytes(identity.path), kMaxDataFileBytes);
    if (file.outcome != WholeFile::Outcome::kRead) return identity;
    const std::span bytes(reinterpret_cast<const uint8_t *>(file.bytes.data()), file.bytes.size());
    if (!SameContent(ReadDataFile(bytes), shown)) return identity;
    identity.size = static_cast<qint64>(file.bytes.size());
    identity.sha256 = Sha256Hex(QByteArrayView(file.bytes.data(), static_cast<qsizetype>(file.bytes.size())));
    return identity;
}

QString Sha256Command(const QString &path) {
    QString quoted = path;
    // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
    // quote added and the quoting reopened: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringLiteral("sha256sum '") + quoted + QLatin1Char('\'');
}
