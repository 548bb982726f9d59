// SPDX-License-Identifier: MIT
// A report names the file it shows by size and SHA-256, and only while the file still holds it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "datafile/DataFileFixture.h"
#include "report/FileIdentity.h"

namespace {

// Opening with WriteOnly truncates, so a second call replaces the file. Comparing the count
// written catches a short write, and the QFile closes as it leaves scope, before the caller reads
// the path.
bool WriteBytes(const QString &path, const std::vector<uint8_t> &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())) ==
               static_cast<qsizetype>(bytes.size());
}

TEST(FileIdentity, IsTheFilesSizeAndHashWhileItHoldsWhatIsShownAndNoneOnceItChanged) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("room.dat"));
    const std::vector<uint8_t> bytes = FixtureFile(TwoSegmentsWithGap());  // a NaN reading included
    ASSERT_TRUE(WriteBytes(path, bytes));
    // NaN is unequal even to itself, so a plain comparison of readings would take this untouched
    // file for a changed one.
    const DataFileContent shown = ReadDataFile(bytes);

    const FileIdentity identity = IdentifyFile(path, shown);
    EXPECT_EQ(identity.path, path);
    EXPECT_EQ(identity.size, static_cast<qint64>(bytes.size()));
    EXPECT_EQ(identity.sha256,
              QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                                           QCryptographicHash::Sha256)
                                      .toHex()));

    std::vector<FixtureSegment> changed = TwoSegmentsWithGap();
    // Changes one reading and keeps the number of samples, so the difference lies in the content
    // alone.
    changed[0].samples[1].temperatureC = 22.5f;
    ASSERT_TRUE(WriteBytes(path, FixtureFile(changed)));
    EXPECT_TRUE(IdentifyFile(path, shown).sha256.isEmpty());
    ASSERT_TRUE(QFile::remove(path));
    // A file that is gone gives the same empty hash as one that changed; callers cannot tell the
    // two apart by it.
    EXPECT_TRUE(IdentifyFile(path, shown).sha256.isEmpty());
}

TEST(FileIdentity, TheCheckingCommandQuotesThePathForTheShell) {
    EXPECT_EQ(Sha256Command(QStringLiteral("/data/cold room.dat")), QStringLiteral("sha256sum '/data/cold room.dat'"));
    // A single-quoted shell string cannot contain a single quote, so the quoting closes the
    // string, adds an escaped quote and opens it again. The doubled backslash is C++ escaping for
    // one.
    EXPECT_EQ(Sha256Command(QStringLiteral("/data/l'été.dat")), QStringLiteral("sha256sum '/data/l'\\''été.dat'"));
}

}  // namespace
