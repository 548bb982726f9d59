// SPDX-License-Identifier: MIT
// The download window over the real loader and the emulated logger library, driven by qm471-emu.
#include <QFileInfo>
#include <span>

#include "datafile/SegmentHeader.h"
#include "support/EmulatedDownload.h"
#include "support/FileBytes.h"

namespace {

// Reads the little-endian stamp in bytes 12 to 15 of a 16-byte raw record: for record 2 it starts
// at offset 44. `record` must be below raw.size() / 16, as nothing is checked here. The top byte
// is widened before its shift, since 0x80 or more shifted by 24 would not fit an int.
uint32_t Stamp(std::span<const uint8_t> raw, std::size_t record) {
    const std::size_t at = record * 16 + 12;
    return raw[at] | raw[at + 1] << 8 | raw[at + 2] << 16 | static_cast<uint32_t>(raw[at + 3]) << 24;
}

using DownloadEndToEnd = EmulatedDownloadTest;

// Log lines end in "\r\n", so a plain split would leave an empty last part. Skipping empty parts
// makes last() the newest line, and an empty log is answered before last(), which needs a
// non-empty list.
QString LastLine(const LoggerSession &session) {
    const QStringList lines = session.statusLog.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

TEST_F(DownloadEndToEnd, DemoLoggerDownloadsIntoSegmentsOfItsRecordsThenErasesToNothing) {
    const QString recordsPath = files.path() + QStringLiteral("/records.bin");
    Emu({"records", "save", recordsPath});
    const std::vector<uint8_t> raw = FileBytes(recordsPath);
    ASSERT_GE(raw.size(), 32u);
    ASSERT_EQ(raw.size() % 16, 0u);
    const std::size_t recordCount = raw.size() / 16;
    OpenWindow();
    Emu({"trace", "on"});
    Download();

    EXPECT_EQ(LastLine(session), QString::number(recordCount) + QStringLiteral(" records downloaded."));
    window.FinishArchiveWork();  // into the archive beside the program, until the user chooses another
    EXPECT_EQ(window.ItemText(1070), QStringLiteral("Archived: %1 new of %1 samples.").arg(recordCount));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments, QStringList{chosenPath});

    // Walk the file: each segment holds the next records' sample bytes, stamped with the first
    // record's time, the step to the second, and the demo logger's configuration.
    const std::vector<uint8_t> file = FileBytes(chosenPath);
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 6),
              (std::vector<uint8_t>{0x53, 0x44, 0x01, 0x05, 0x41, 0x41}));
    const std::span<const uint8_t> data = std::span(file).subspan(6);
    // `at` counts bytes after the 6-byte file prefix and `record` counts raw records. Neither
    // restarts at a segment, so samples must follow the raw order without gap or repeat.
    std::size_t at = 0, record = 0;
    uint32_t segments = 0;
    while (at < data.size()) {
        ASSERT_LE(at + kSegmentHeaderSize, data.size());
        const SegmentHeader header = ReadSegmentHeader(data.subspan(at).first<kSegmentHeaderSize>());
        EXPECT_EQ(header.segmentIndex, segments);
        EXPECT_EQ(header.startTime, Stamp(raw, record));
        // Stamps 1000 and 1010 give a step of 10. The last raw record has no successor, so a
        // segment starting there must carry 0.
        const uint32_t step = record + 1 < recordCount ? Stamp(raw, record + 1) - Stamp(raw, record) : 0;
        EXPECT_EQ(static_cast<uint32_t>(header.interval), step);
        EXPECT_EQ(header.passThrough1, 101u);
        EXPECT_EQ(header.passThrough2, 202u);
        EXPECT_EQ(header.highHumidityLimit, 80);
        EXPECT_EQ(header.highTemperatureLimitC, 30.0f);
        at += kSegmentHeaderSize;
        // Bounds the sample reads below before a wrong count could run past the file. A sample
        // takes 12 bytes here and 16 in `raw`, where its stamp follows.
        ASSERT_LE(at + header.sampleCount * 12u, data.size());
        for (uint32_t s = 0; s < header.sampleCount; ++s, ++record, at += 12) {
            ASSERT_LT(record, recordCount);
            ASSERT_TRUE(std::equal(data.begin() + at, data.begin() + at + 12, raw.begin() + record * 16))
                << "sample " << record;
        }
        ++segments;
    }
    EXPECT_EQ(record, recordCount);
    EXPECT_TRUE(Emu({"status"}).contains(QStringLiteral("open: no\n")));

    ClickErase();
    RunSteps();
    EXPECT_EQ(LastLine(session), QStringLiteral("Erase finish!"));
    EXPECT_EQ(window.ItemText(1055), QStringLiteral("100%"));

    // A fresh path, because the first download's file still exists at the old one and would hide
    // whether the empty download wrote anything.
    chosenPath = files.path() + QStringLiteral("/data/empty.dat");
    Download();
    EXPECT_EQ(LastLine(session), QStringLiteral("0 records downloaded"));
    EXPECT_FALSE(QFileInfo::exists(chosenPath));
    EXPECT_EQ(started.size(), 1u);

    EXPECT_TRUE(Emu({"status"}).contains(QStringLiteral("records: 0\n")));
    const QString trace = Emu({"trace", "show"});
    // Shows that tracing did record the calls, without which the missing "[NOT OPEN]" below would
    // prove nothing.
    EXPECT_TRUE(trace.contains(QStringLiteral("ReadRecords")));
    EXPECT_FALSE(trace.contains(QStringLiteral("[NOT OPEN]"))) << trace.toStdString();
}

}  // namespace
