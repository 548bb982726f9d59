// SPDX-License-Identifier: MIT
// What a call does to the state folder's files: only a file whose content changed is replaced, new
// records are appended in place, and bytes past the length state.txt names (an append a crash
// cut short) are ignored and then overwritten.
#include <sys/stat.h>

#include <fstream>

#include "emulator/EmulatorFixture.h"

namespace {

using EmulatorStateFiles = EmulatorTest;

// The file's identity: a replaced file is a new inode.
ino_t Inode(const std::filesystem::path &path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

TEST_F(EmulatorStateFiles, OnlyChangedFilesAreReplacedAndNewRecordsAreAppended) {
    const auto file = [this](const char *name) { return StateFolder() / name; };
    const ino_t settings = Inode(file("state.txt")), config = Inode(file("config.bin")),
                records = Inode(file("records.bin"));
    const std::string recordBytes = ReadFileBytes(file("records.bin"));

    EXPECT_NE(device.LoggerIsAttached(), 0);
    EXPECT_EQ(Inode(file("state.txt")), settings) << "nothing changed";

    ASSERT_EQ(device.LoggerOpen(), 0);
    const ino_t opened = Inode(file("state.txt"));
    EXPECT_NE(opened, settings) << "open is a setting";
    uint8_t chunk[8192];
    EXPECT_EQ(device.LoggerReadRecords(chunk, 0, sizeof chunk), sizeof chunk);
    float values[4];
    EXPECT_NE(device.LoggerReadCurrent(values), 0);
    EXPECT_EQ(Inode(file("state.txt")), opened) << "reads change nothing";
    device.LoggerClose();

    Tool({"clock", "advance", "300"});  // one record falls due
    EXPECT_EQ(Inode(file("records.bin")), records) << "appended, not replaced";
    EXPECT_EQ(Inode(file("config.bin")), config);
    const std::string grown = ReadFileBytes(file("records.bin"));
    ASSERT_EQ(grown.size(), recordBytes.size() + 16);
    EXPECT_EQ(grown.substr(0, recordBytes.size()), recordBytes);
    EXPECT_EQ(ParseRecords(Download()).back().timeStamp, kStart + 300);
}

TEST_F(EmulatorStateFiles, BytesPastTheSavedLengthAreIgnoredThenOverwritten) {
    const std::filesystem::path records = StateFolder() / "records.bin";
    const std::vector<uint8_t> before = Download();
    ASSERT_EQ(before.size(), kDemoRecords * 16);
    std::ofstream(records, std::ios::binary | std::ios::app) << "torn append";

    EXPECT_EQ(Download(), before);
    EXPECT_EQ(StatusLine("record bytes"), std::to_string(before.size()));

    Tool({"clock", "advance", "300"});
    const std::vector<uint8_t> after = Download();
    ASSERT_EQ(after.size(), before.size() + 16);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(ParseRecords(after).back().timeStamp, kStart + 300);
    EXPECT_EQ(std::filesystem::file_size(records), after.size()) << "the torn bytes are gone";
}

}  // namespace
