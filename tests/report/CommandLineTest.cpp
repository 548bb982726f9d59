// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "report/CommandLine.h"
#include "report/ReportTexts.h"

namespace {

using Action = CommandLine::Action;

TEST(ParseCommandLine, WindowOrOneExportWithItsOptionsAnywhere) {
    const struct {
        QStringList arguments;
        Action action;
        QString input, output;
        bool fahrenheit, utc;
    } cases[] = {
        {{}, Action::kWindow, {}, {}, false, false},
        {{"/data/run.dat"}, Action::kWindow, "/data/run.dat", {}, false, false},
        {{"--export-csv", "o.csv", "in.dat"}, Action::kExportCsv, "in.dat", "o.csv", false, false},
        {{"--utc", "--export-pdf", "o.pdf", "in.dat", "--fahrenheit"},
         Action::kExportPdf,
         "in.dat",
         "o.pdf",
         true,
         true},
        {{"in.dat", "--export-png", "o.png"}, Action::kExportPng, "in.dat", "o.png", false, false},
        {{"--export-csv"}, Action::kUsageError, {}, {}, false, false},
        {{"--export-csv", "o.csv"}, Action::kUsageError, {}, "o.csv", false, false},
        {{"--export-csv", "a.csv", "--export-pdf", "b.pdf", "in.dat"}, Action::kUsageError, {}, "a.csv", false, false},
        {{"a.dat", "b.dat"}, Action::kUsageError, {}, {}, false, false},
        {{"--verbose", "a.dat"}, Action::kUsageError, {}, {}, false, false},
        {{"--utc", "a.dat"}, Action::kUsageError, "a.dat", {}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine command = ParseCommandLine(c.arguments);
        EXPECT_EQ(command.action, c.action);
        if (c.action == Action::kUsageError) {
            EXPECT_FALSE(command.error.isEmpty());
            continue;
        }
        EXPECT_EQ(command.input, c.input);
        EXPECT_EQ(command.output, c.output);
        EXPECT_EQ(command.fahrenheit, c.fahrenheit);
        EXPECT_EQ(command.utc, c.utc);
    }
}

TEST(ReportTexts, BothLanguagesHaveEveryText) {
    QList<int> english = ReportTextNumbers(0), french = ReportTextNumbers(1);
    std::sort(english.begin(), english.end());
    std::sort(french.begin(), french.end());
    EXPECT_EQ(english, french);
    EXPECT_FALSE(english.isEmpty());
}

}  // namespace
