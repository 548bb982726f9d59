// SPDX-License-Identifier: MIT
// The whole-file read every library shares: what it refuses, the size limit to the byte, and a
// signature checked before anything else is read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// Checks the bounded file reads against real files, a FIFO and a device. The fixture makes a
// folder named after the process id before each test and removes it with its contents afterwards,
// so both tests can create a FIFO of the same name. Write puts exact bytes there and returns the
// path, which goes straight into a table row or a call.
class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("qm471-wholefile-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path Write(const std::string &name, const std::string &bytes) {
        const fs::path path = m_folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the bytes are on disk before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path m_folder;
};

TEST_F(WholeFileTest, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse) {
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);  // would block a plain read
    struct Case {
        const char *name;
        fs::path path;
        std::size_t maxBytes;
        std::string_view signature;
        WholeFile::Outcome outcome;
        std::string bytes;
    };
    // The rows are built from top to bottom, so the file written by the "empty" row exists when a
    // later row names it by path alone. The last row fails twice, with seven bytes against a limit
    // of six and a wrong start, and the start decides the outcome.
    const Case cases[] = {
        {"exactly the limit", Write("five", "12345"), 5, "", WholeFile::Outcome::kRead, "12345"},
        {"empty", Write("empty", ""), 0, "", WholeFile::Outcome::kRead, ""},
        {"one byte over", Write("six", "123456"), 5, "", WholeFile::Outcome::kTooLarge, ""},
        {"missing", m_folder / "absent", 5, "", WholeFile::Outcome::kMissing, ""},
        {"folder", m_folder, 5, "", WholeFile::Outcome::kNotRegular, ""},
        {"fifo", m_folder / "fifo", 5, "", WholeFile::Outcome::kNotRegular, ""},
        {"device", "/dev/zero", 5, "", WholeFile::Outcome::kNotRegular, ""},
        {"with its signature", Write("signed", "SD1234"), 6, "SD", WholeFile::Outcome::kRead, "SD1234"},
        {"signature alone", Write("bare", "SD"), 6, "SD", WholeFile::Outcome::kRead, "SD"},
        {"empty, with a signature asked", m_folder / "empty", 6, "SD", WholeFile::Outcome::kRead, ""},
        {"another signature", Write("other", "XD1234"), 6, "SD", WholeFile::Outcome::kWrongStart, ""},
        {"shorter than the signature", Write("short", "S"), 6, "SD", WholeFile::Outcome::kWrongStart, ""},
        {"signed, one byte over", Write("long", "SD12345"), 6, "SD", WholeFile::Outcome::kTooLarge, ""},
        {"another signature, too large", Write("both", "XD12345"), 6, "SD", WholeFile::Outcome::kWrongStart, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const WholeFile file = ReadWholeFile(c.path, c.maxBytes, c.signature);
        EXPECT_EQ(file.outcome, c.outcome);
        // A refused read hands over no bytes at all: "123456" with a limit of 5 gives an empty
        // string, not its first five characters.
        EXPECT_EQ(file.bytes, c.bytes);
        EXPECT_EQ(WholeFileProblem(file).empty(), c.outcome == WholeFile::Outcome::kRead);
    }
}

TEST_F(WholeFileTest, TheStartOfAFileIsReadFromRegularFilesOnly) {
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0600), 0);
    // Here the size cuts instead of refusing: ten bytes with a size of 4 give "0123", and a
    // shorter file gives all it has.
    EXPECT_EQ(ReadFileStart(Write("long", "0123456789"), 4).bytes, "0123");
    EXPECT_EQ(ReadFileStart(Write("short", "01"), 4).bytes, "01");
    EXPECT_EQ(ReadFileStart(m_folder / "fifo", 4).outcome, WholeFile::Outcome::kNotRegular);
    EXPECT_EQ(ReadFileStart("/dev/zero", 4).outcome, WholeFile::Outcome::kNotRegular);
    EXPECT_EQ(ReadFileStart(m_folder / "absent", 4).outcome, WholeFile::Outcome::kMissing);
}

}  // namespace
