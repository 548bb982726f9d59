// SPDX-License-Identifier: MIT
// A data file in a folder whose name is not UTF-8 (an old Latin-1 archive copied over): the window
// and the headless exports reach it through the name's own bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "datafile/DataFileFixture.h"
#include "platform/PathBytes.h"
#include "report/HeadlessExport.h"
#include "report/ReportWindow.h"

namespace {

class NonUtf8PathTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temporary.isValid());
        folder = PathFromBytes(PathToBytes(temporary.path()) + "/caf\xe9");
        ASSERT_EQ(::mkdir(PathToBytes(folder).c_str(), 0700), 0);
        dataFile = folder + PathFromBytes("/r\xe9serve.dat");
        const std::vector<uint8_t> bytes = FixtureFile(TwoSegmentsWithGap());
        std::ofstream(PathToBytes(dataFile), std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // QTemporaryDir cannot remove what it cannot name.
    void TearDown() override { std::filesystem::remove_all(PathToBytes(folder)); }

    static bool IsFileWithContent(const QString &path) {
        struct stat status {};
        return ::stat(PathToBytes(path).c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
    }

    QTemporaryDir temporary;
    QString folder;
    QString dataFile;
};

TEST_F(NonUtf8PathTest, TheWindowOpensTheFile) {
    ReportWindow window;
    ASSERT_TRUE(window.OpenFile(dataFile));
    EXPECT_FALSE(window.ProblemLabel()->isVisibleTo(&window));
    EXPECT_EQ(window.DescriptionLabel()->text(), QStringLiteral("Cold room 3"));
    EXPECT_EQ(window.SampleView()->model()->rowCount(), 6);
}

TEST_F(NonUtf8PathTest, EveryHeadlessExportReadsAndWritesThere) {
    const struct {
        CommandLine::Action action;
        const char *output;
    } cases[] = {
        {CommandLine::Action::kExportCsv, "/\xe9t\xe9.csv"},
        {CommandLine::Action::kExportPdf, "/\xe9t\xe9.pdf"},
        {CommandLine::Action::kExportPng, "/\xe9t\xe9.png"},
    };
    for (const auto &c : cases) {
        CommandLine command;
        command.action = c.action;
        command.input = dataFile;
        command.output = folder + PathFromBytes(c.output);
        SCOPED_TRACE(PathToBytes(command.output));
        const ExportedFiles files = LoadForExport(command);
        ASSERT_NE(files.first.content, nullptr);
        EXPECT_FALSE(files.first.file.sha256.isEmpty());  // read again for its identity, by its own bytes too
        EXPECT_EQ(WriteExport(command, files), 0);
        EXPECT_TRUE(IsFileWithContent(command.output));
    }
}

}  // namespace
