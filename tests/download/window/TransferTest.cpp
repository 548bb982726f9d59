// SPDX-License-Identifier: MIT
// Downloads through the window: the chunked reads, the completion and the data file, the failures.
#include <QFile>

#include "convert/ConvertRecords.h"
#include "datafile/DataFile.h"
#include "download/window/DownloadWindowFixture.h"
#include "support/FileBytes.h"

namespace {

using Calls = std::vector<std::string>;

// Appends the value least significant byte first, whatever the byte order of the machine running
// the test: 5000 is 0x1388 and goes in as 88 13 00 00.
void Put32(std::vector<uint8_t> &bytes, uint32_t value) {
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(value >> (8 * b)));
}

using DownloadTest = DownloadWindowTest;

// The sizes sit just past one chunk: 512 records of 16 bytes are 8192 bytes, exactly one full
// read, and the extra byte forces a second read of length 1.
TEST_F(DownloadTest, DownloadOf8193BytesReadsAtZeroAnd8192ThenSavesAndStartsTheChart) {
    Connect();
    std::vector<uint8_t> records = Records(512);
    records.push_back(0xEE);  // a partial record, ignored by the conversion
    device.records = records;

    // The click itself opens the logger and asks for the size. The reads wait for timer 2, one
    // step per tick, so the state checked here is that of a transfer with nothing read yet.
    ClickDownload();
    EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Downloading);
    EXPECT_TRUE(window.IsTimerRunning(2));
    EXPECT_FALSE(window.IsItemEnabled(kDownload));
    EXPECT_FALSE(window.IsItemEnabled(kErase));
    EXPECT_TRUE(window.IsItemEnabled(kClose));

    Timer(2);
    EXPECT_EQ(window.ProgressPos(kProgress), 99);  // 8192 * 100 / 8193, rounded down
    EXPECT_EQ(Percent(), "99%");
    Timer(2);
    // The second tick brings the last byte and with it 100%, yet saving, closing and charting are
    // left to the third tick. The bar can therefore show a full download before the file exists.
    EXPECT_EQ(Percent(), "100%");
    EXPECT_TRUE(shellRequests.empty()) << "completion waits for its own timer event";
    Timer(2);

    EXPECT_EQ(DeviceCalls(), (Calls{"Open", "GetRecordSize", "ReadRecords(0,8192)", "ReadRecords(8192,1)", "Close"}));
    EXPECT_EQ(Lines(), (Calls{"Connected", "Downloading record data.....", "Save file run.dat  Success!",
                              "Download finish!", "512 records downloaded."}));
    // The expectation is built with the program's own conversion and file layout, so this line
    // proves that the right bytes reached them. The layout itself is pinned by the byte-for-byte
    // test below.
    EXPECT_EQ(FileBytes(*chosenPath), DataFileBytes(ConvertRecords(records, session.LoggerConfig)));
    // Each 16-byte record becomes a 12-byte sample behind 90 bytes of header, 6234 bytes in all.
    // The odd 0xEE byte adds nothing.
    EXPECT_EQ(FileBytes(*chosenPath).size(), 6u + 84u + 512u * 12u);
    ASSERT_EQ(shellRequests.size(), 1u);
    EXPECT_EQ(shellRequests[0].kind, ShellRequest::Kind::StartProgram);
    EXPECT_EQ(shellRequests[0].path, ExeFolder() + "report");
    EXPECT_EQ(shellRequests[0].arguments, QStringList{*chosenPath});
    EXPECT_EQ(shellRequests[0].workingFolder, ExeFolder());

    EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Idle);
    EXPECT_FALSE(window.IsTimerRunning(2));
    EXPECT_TRUE(window.IsItemEnabled(kDownload));
    EXPECT_TRUE(window.IsItemEnabled(kErase));
    EXPECT_FALSE(device.isOpen);
}

// The bytes on disk, written out here, for two records under the program's configuration.
TEST_F(DownloadTest, SmallDownloadWritesTheDataFileByteForByte) {
    session.LoggerConfig.description[0] = u'H';
    session.LoggerConfig.description[1] = u'i';
    session.LoggerConfig.description[17] = u'!';  // units past the end of a shorter text are copied too
    // These two units appear nowhere in the expected bytes below, so a writer that copied the
    // session's marker into the file would fail the comparison.
    session.LoggerConfig.descriptionMarker[0] = u'Y';
    session.LoggerConfig.descriptionMarker[1] = u'T';
    session.LoggerConfig.passThrough1 = 0x01020304;
    session.LoggerConfig.passThrough2 = 0x0A0B0C0D;
    Connect();
    Download(Records(2, 5000, 60));

    std::vector<uint8_t> expected = {0x53, 0x44, 0x01, 0x05, 0x41, 0x41, 0x20, 0, 0x20, 0, 'H', 0, 'i', 0};
    // The description takes 18 two-byte units in the file: 'H', 'i', 15 zero units, then the '!'
    // set at index 17. A writer that stopped at the first zero unit would lose the '!'.
    expected.resize(expected.size() + 15 * 2, 0);
    expected.insert(expected.end(), {'!', 0});
    Put32(expected, 5000);        // startTime
    Put32(expected, 60);          // interval
    Put32(expected, 2);           // sampleCount
    Put32(expected, 0x01020304);  // passThrough1
    Put32(expected, 0x0A0B0C0D);  // passThrough2
    // Floats are given as their IEEE 754 bit patterns, so the expected bytes depend on no
    // conversion made by the test.
    Put32(expected, 0x41F00000);  // 30.0f
    Put32(expected, 0x41200000);  // 10.0f
    Put32(expected, 80);
    Put32(expected, 20);
    Put32(expected, 1);  // Celsius
    Put32(expected, 0);  // segmentIndex
    // Two samples of 12 bytes follow the header, for 114 bytes in all. The second run starts at 7
    // instead of 0, so swapped or repeated records would show.
    for (uint8_t b = 0; b < 12; ++b) expected.push_back(b);
    for (uint8_t b = 0; b < 12; ++b) expected.push_back(static_cast<uint8_t>(7 + b));

    EXPECT_EQ(FileBytes(*chosenPath), expected);
    EXPECT_EQ(Lines().back(), "2 records downloaded.");
}

struct ReadCase {
    const char *name;
    std::size_t recordCount;
    std::deque<uint16_t> claims;  // byte counts the logger claims, read by read
    Calls reads;
};

// A short read continues where it ended; a read claiming more than was asked counts only what
// was asked, so bytes never read cannot enter the data.
TEST_F(DownloadTest, ReadsAdvanceByWhatWasDeliveredButNeverPastWhatWasAsked) {
    // Traced: 20 records are 320 bytes, and a claim of 100 makes the next read ask for 220 at
    // offset 100. Of 20000 bytes, a first claim of 9000 counts as 8192, so the second read starts
    // at 8192 and the third asks for the remaining 3616. A claim of 9000 for 320 bytes counts as
    // 320 and ends the reading. Reads after the queued claim deliver in full.
    const ReadCase cases[] = {
        {"short read", 20, {100}, {"ReadRecords(0,320)", "ReadRecords(100,220)"}},
        {"claims more than asked", 1250, {9000},
         {"ReadRecords(0,8192)", "ReadRecords(8192,8192)", "ReadRecords(16384,3616)"}},
        {"claims more than remains", 20, {9000}, {"ReadRecords(0,320)"}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window, so each starts with a fresh opening. Connecting has to come
        // after it, because opening marks the logger as not connected and disables the download
        // button.
        window.OnInitDialog();
        device.calls.clear();
        Connect();
        device.readReplies = c.claims;
        const std::vector<uint8_t> records = Records(c.recordCount);
        Download(records);

        Calls reads;
        for (const std::string &call : DeviceCalls())
            if (call.starts_with("ReadRecords")) reads.push_back(call);
        EXPECT_EQ(reads, c.reads);
        // The offsets alone would not reveal data stored in the wrong place. Comparing the file
        // shows that the pieces were joined without a gap or an overlap.
        EXPECT_EQ(FileBytes(*chosenPath), DataFileBytes(ConvertRecords(records, session.LoggerConfig)));
        EXPECT_EQ(Lines().back(), std::to_string(c.recordCount) + " records downloaded.");
    }
}

TEST_F(DownloadTest, ShortReadShowsTheBarsOwnPosition) {
    Connect();
    device.records = Records(1250);  // 20000 bytes
    ClickDownload();
    Timer(2);
    EXPECT_EQ(window.ProgressPos(kProgress), 40);  // 8192 * 100 / 20000 = 40.96
    // The label shows the bar's whole-number position, cut down and not rounded: 40.96 reads as
    // 40%, not 41%.
    EXPECT_EQ(Percent(), "40%");
}

struct RefusedCase {
    const char *name;
    // The two results have opposite senses: 0 lets the open succeed and -1 fails it, while the
    // size query succeeds with 1 and fails with 0.
    int32_t openResult;
    int32_t recordSizeResult;
    int64_t reportedSize;
    std::string line;
    Calls calls;
};

TEST_F(DownloadTest, DownloadThatCannotStartLogsWhyAndLeavesTheLoggerClosed) {
    // A failed open leaves nothing to close, so its calls end there. Once the open has succeeded,
    // either refusal must still send Close. The last case is one byte over the limit of 1048576,
    // and its line names both numbers.
    const RefusedCase cases[] = {
        {"open fails", -1, 1, -1, "Open Failed!", {"Open"}},
        {"size query fails", 0, 0, -1, "Get record data size failed!", {"Open", "GetRecordSize", "Close"}},
        {"more than the receive buffer", 0, 1, 1048577, "Get record data size failed! (1048577 > 1048576)",
         {"Open", "GetRecordSize", "Close"}},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.name);
        window.OnInitDialog();
        Connect();
        // Cleared after connecting, so that the list compared below holds just what this case's
        // click caused.
        device.calls.clear();
        device.openResult = c.openResult;
        device.recordSizeResult = c.recordSizeResult;
        device.reportedSize = c.reportedSize;
        device.records = Records(4);

        ClickDownload();

        EXPECT_EQ(DeviceCalls(), c.calls);
        EXPECT_EQ(Lines(), (Calls{"Connected", c.line}));
        EXPECT_FALSE(device.isOpen);
        EXPECT_EQ(window.CurrentTransferMode(), TransferMode::Idle);
        EXPECT_FALSE(window.IsTimerRunning(2));
        EXPECT_TRUE(window.IsItemEnabled(kDownload));
        EXPECT_TRUE(window.IsItemEnabled(kErase));
        // The user picks the path before the logger is opened, so a refusal comes when a file name
        // is already known. It must still leave no file there.
        EXPECT_FALSE(QFileInfo::exists(*chosenPath));
    }
}

// The largest download that fits: 128 full reads fill the receive buffer to its last byte.
TEST_F(DownloadTest, FullMemoryOfOneMebibyteDownloads) {
    Connect();
    // 65536 records of 16 bytes are exactly 1048576 bytes, so a limit check that also refused
    // equality would fail here.
    Download(Records(65536));
    EXPECT_EQ(device.calls.back(), "Close");
    EXPECT_EQ(Lines().back(), "65536 records downloaded.");
    // 65536 is one more than a 16-bit count can hold. A count cut to 16 bits would be 0, and both
    // the log line and this size of 786522 bytes would show it.
    EXPECT_EQ(FileBytes(*chosenPath).size(), 6u + 84u + 65536u * 12u);
}

TEST_F(DownloadTest, FailedReadMidwayDropsTheDataAndWritesNoFile) {
    Connect();
    device.records = Records(1250);
    // The first read delivers its full 8192 bytes and the second answers 0, which the window takes
    // as a failed read and not as the end of the data.
    device.readReplies = {8192, 0};
    ClickDownload();
    RunSteps();

    EXPECT_EQ(DeviceCalls(), (Calls{"Open", "GetRecordSize", "ReadRecords(0,8192)", "ReadRecords(8192,8192)", "Close"}));
    EXPECT_EQ(Lines(), (Calls{"Connected", "Downloading record data.....", "Get record data failed!"}));
    // The bar keeps the position of the last good chunk, 8192 of 20000 bytes. A failure neither
    // resets it nor fills it.
    EXPECT_EQ(Percent(), "40%");
    EXPECT_FALSE(QFileInfo::exists(*chosenPath));
    EXPECT_TRUE(shellRequests.empty());
    EXPECT_TRUE(window.IsItemEnabled(kDownload));
    EXPECT_TRUE(window.IsItemEnabled(kErase));
    EXPECT_FALSE(device.isOpen);
}

// No whole record: the transfer completes, but there is nothing to save or chart.
TEST_F(DownloadTest, DownloadOfNoWholeRecordSavesNothing) {
    // Both sizes are below the 16 bytes of one record: nothing at all, and one byte short of a
    // record.
    for (std::size_t size : {0u, 15u}) {
        SCOPED_TRACE(size);
        window.OnInitDialog();
        Connect();
        device.calls.clear();
        device.records.assign(size, 0x11);
        ClickDownload();
        Timer(2);
        // With 0 bytes there is nothing to read and the first tick completes the transfer. With 15
        // bytes the first tick reads and a second one completes.
        if (size != 0) Timer(2);

        EXPECT_FALSE(window.IsTimerRunning(2));
        EXPECT_EQ(Percent(), "100%");
        // This line has no full stop, unlike the one logged when records were saved. It is a text
        // of its own, not the counted line with 0 filled in.
        EXPECT_EQ(Lines(), (Calls{"Connected", "Downloading record data.....", "Download finish!",
                                  "0 records downloaded"}));
        EXPECT_EQ(DeviceCalls().back(), "Close");
        EXPECT_FALSE(QFileInfo::exists(*chosenPath));
        EXPECT_TRUE(shellRequests.empty());
    }
}

TEST_F(DownloadTest, FileSaveDialogProposesADataFileInTheDataFolderWithoutCreatingIt) {
    // The data folder is removed first, so that its absence at the end shows that proposing it did
    // not create it.
    ASSERT_TRUE(QDir(DataFolder()).removeRecursively());
    Connect();
    // The chosen path lies outside the proposed folder, so the checks can tell what the window
    // proposed from what the user picked.
    chosenPath = exeFolder.path() + "/elsewhere/my run.dat";
    ClickDownload();

    ASSERT_EQ(saveRequests.size(), 1u);
    const FileSaveRequest &request = saveRequests[0];
    EXPECT_EQ(request.owner, &window);
    EXPECT_EQ(request.defaultSuffix, "dat");
    EXPECT_EQ(request.initialName, "Temp & RH Data Logger");
    EXPECT_EQ(request.filterDescription, "Data File(*.dat)");
    EXPECT_EQ(request.filterPattern, "*.dat");
    EXPECT_EQ(request.initialFolder, ExeFolder() + "data");
    EXPECT_FALSE(QFileInfo::exists(DataFolder()));
    // The path and the bare name reach the session on the click, before the first chunk is read.
    // The name is the last part of the path, with its space and suffix.
    EXPECT_EQ(session.dataFilePath, *chosenPath);
    EXPECT_EQ(session.dataFileName, "my run.dat");
}

TEST_F(DownloadTest, CancelledFileDialogChangesNothing) {
    Connect();
    // Known values are planted so that a cancel which cleared or replaced them would be noticed.
    // An empty chosenPath stands for the cancelled dialog.
    session.dataFilePath = "/kept/path.dat";
    session.dataFileName = "path.dat";
    chosenPath.reset();
    ClickDownload();

    EXPECT_TRUE(DeviceCalls().empty());
    EXPECT_EQ(Lines(), Calls{"Connected"});
    EXPECT_EQ(session.dataFilePath, "/kept/path.dat");
    EXPECT_EQ(session.dataFileName, "path.dat");
    EXPECT_FALSE(window.IsTimerRunning(2));
    EXPECT_TRUE(window.IsItemEnabled(kDownload));
}

// A name with a double quote is written, logged and handed to the chart program as it is.
TEST_F(DownloadTest, NameWithAQuoteIsKeptThroughToTheChartProgram) {
    Connect();
    chosenPath = DataFolder() + QStringLiteral("/dq\"uote.dat");
    Download(Records(2));
    EXPECT_TRUE(QFileInfo::exists(*chosenPath));
    EXPECT_EQ(Lines()[2], "Save file dq\"uote.dat  Success!");
    ASSERT_EQ(shellRequests.size(), 1u);
    // The path travels as one element of an argument list, not inside a command line, so the quote
    // needs no escaping.
    EXPECT_EQ(shellRequests[0].arguments, QStringList{*chosenPath});
}

TEST_F(DownloadTest, CloseDuringADownloadAbandonsItAndClosesTheLogger) {
    bool ended = false;
    QObject::connect(&window, &QDialog::finished, [&ended] { ended = true; });
    Connect();
    device.records = Records(1250);
    ClickDownload();
    Timer(2);

    window.OnCloseClicked();
    // The close is carried out on the session's thread. Without this wait the checks on the device
    // below could run before it arrived.
    session.FinishCalls();  // the close it sent

    EXPECT_TRUE(ended);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(DeviceCalls().back(), "Close");
    EXPECT_FALSE(device.isOpen);
    EXPECT_FALSE(window.IsTimerRunning(1));
    EXPECT_FALSE(window.IsTimerRunning(2));
    EXPECT_FALSE(QFileInfo::exists(*chosenPath));
    EXPECT_TRUE(shellRequests.empty());
    EXPECT_EQ(Lines(), (Calls{"Connected", "Downloading record data....."}));
}

// The file could not be written: the user is told, nothing half-written remains under any name,
// the chart is not started, and the transfer still ends as usual.
TEST_F(DownloadTest, FileThatCannotBeWrittenIsReportedAndNotCharted) {
    const std::pair<const char *, QString> cases[] = {
        {"folder missing", "/missing/run.dat"},
        {"name taken by a folder", "/run.dat"},
    };
    for (const auto &[name, relative] : cases) {
        SCOPED_TRACE(name);
        window.OnInitDialog();
        shellRequests.clear();
        Connect();
        chosenPath = DataFolder() + relative;
        // The folder is emptied and made again, so that whatever the listing finds below was left
        // by this case alone.
        ASSERT_TRUE(QDir(DataFolder()).removeRecursively() && QDir().mkpath(DataFolder()));
        if (relative == "/run.dat") {
            // A folder under the very name of the file makes the save fail although its parent
            // folder exists.
            ASSERT_TRUE(QDir().mkpath(*chosenPath));
        }

        Download(Records(2));

        EXPECT_EQ(Lines(), (Calls{"Connected", "Downloading record data.....", "Save file run.dat  Failed!",
                                  "Download finish!", "2 records downloaded."}));
        EXPECT_TRUE(shellRequests.empty());
        EXPECT_FALSE(QFileInfo(*chosenPath).isFile());
        // Hidden entries are listed too, so a temporary file left under a dotted name would be
        // found.
        const QStringList left = QDir(DataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, relative == "/run.dat" ? QStringList{"run.dat"} : QStringList{});
        EXPECT_FALSE(device.isOpen);
        EXPECT_TRUE(window.IsItemEnabled(kDownload));
    }
}

// The first download leaves its converted data in the window; the next one must have its full
// receive buffer back.
TEST_F(DownloadTest, SecondDownloadInTheSameOpeningHasTheWholeBuffer) {
    Connect();
    Download(Records(1));
    EXPECT_EQ(Lines().back(), "1 records downloaded.");
    EXPECT_EQ(Percent(), "100%");

    // 4096 records are 65536 bytes, eight full reads, far more than the single 12-byte sample the
    // first download left behind.
    const std::vector<uint8_t> records = Records(4096);
    device.records = records;
    ClickDownload();
    EXPECT_EQ(Percent(), "100%") << "the bar shows the last result until the first chunk";
    RunSteps();
    EXPECT_EQ(Lines().back(), "4096 records downloaded.");
    EXPECT_EQ(FileBytes(*chosenPath), DataFileBytes(ConvertRecords(records, session.LoggerConfig)));
}

}  // namespace
