// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "report/CommandLine.h"
#include "report/ReportTexts.h"

namespace {

using Action = CommandLine::Action;

// Each row is parsed by itself and compared field by field. The options stand before, between and
// after the file names, so the result must not depend on their order, and both `--export-png
// o.png` and `--export-png=o.png` must give the same command.
TEST(ParseCommandLine, WindowOrOneExportWithItsOptionsAnywhere) {
    const struct {
        QStringList arguments;
        Action action;
        QString input, output;
        bool fahrenheit, utc;
        // Rows that leave this out get -1, so they also check that no language was chosen. The
        // rows with --language show the numbers: 0 for en, 1 for fr.
        int language = -1;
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
        {{"--export-png=o.png", "in.dat"}, Action::kExportPng, "in.dat", "o.png", false, false},
        {{"--language", "fr", "--export-pdf", "o.pdf", "in.dat"},
         Action::kExportPdf,
         "in.dat",
         "o.pdf",
         false,
         false,
         1},
        {{"--language=en", "in.dat"}, Action::kWindow, "in.dat", {}, false, false, 0},
        {{"--help"}, Action::kHelp, {}, {}, false, false},
        {{"-h", "in.dat"}, Action::kHelp, {}, {}, false, false},
        {{"--version"}, Action::kVersion, {}, {}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine command = ParseCommandLine(c.arguments);
        EXPECT_EQ(command.action, c.action);
        // A null and an empty QString compare equal, so either passes as no error.
        EXPECT_EQ(command.error, QString());
        // For help and version only the action and the absence of an error are pinned. The `-h
        // in.dat` row lists an empty input although a file was given, so comparing the remaining
        // fields would demand that the file be dropped.
        if (c.action == Action::kHelp || c.action == Action::kVersion) continue;
        EXPECT_EQ(command.input, c.input);
        EXPECT_EQ(command.output, c.output);
        EXPECT_EQ(command.fahrenheit, c.fahrenheit);
        EXPECT_EQ(command.utc, c.utc);
        EXPECT_EQ(command.language, c.language);
    }
}

// The first file name becomes `input` and the later ones go to `added` in the order given. The
// `fr` between them is taken as the value of --language, not as a file, and `c d.dat` stays one
// name because arguments are not split at spaces.
TEST(ParseCommandLine, TheWindowTakesFurtherFilesToDrawBesideTheFirst) {
    const CommandLine command = ParseCommandLine({"a.dat", "--language", "fr", "b.dat", "c d.dat"});
    EXPECT_EQ(command.action, Action::kWindow);
    EXPECT_EQ(command.input, "a.dat");
    EXPECT_EQ(command.added, QStringList({"b.dat", "c d.dat"}));
    EXPECT_TRUE(ParseCommandLine({"a.dat"}).added.isEmpty());
}

// Messages are compared whole, so a change of wording has to be made here too. Giving the same
// export twice is refused with the same message as giving two different ones, and two data files,
// fine for the window, are an error once an export is asked for.
TEST(ParseCommandLine, UsageErrorsSayWhatIsWrong) {
    const struct {
        QStringList arguments;
        QString error;
    } cases[] = {
        {{"--export-csv"}, "Missing value after '--export-csv'."},
        {{"--export-csv", "o.csv"}, "the export needs a data file"},
        {{"--export-csv", "a.csv", "--export-pdf", "b.pdf", "in.dat"}, "only one export at a time"},
        {{"--export-csv", "a.csv", "--export-csv", "b.csv", "in.dat"}, "only one export at a time"},
        {{"--export-pdf", "o.pdf", "a.dat", "b.dat"}, "a report is of one data file"},
        {{"--csv-decimal", "comma", "a.dat"}, "--csv-decimal applies to --export-csv"},
        {{"--export-csv", "o.csv", "--csv-decimal", ",", "a.dat"}, "--csv-decimal takes comma or point"},
        {{"--verbose", "a.dat"}, "Unknown option 'verbose'."},
        {{"--utc", "a.dat"}, "--fahrenheit and --utc apply to exports"},
        {{"--fahrenheit"}, "--fahrenheit and --utc apply to exports"},
        {{"--language", "de", "a.dat"}, "--language takes en or fr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine command = ParseCommandLine(c.arguments);
        EXPECT_EQ(command.action, Action::kUsageError);
        EXPECT_EQ(command.error, c.error);
    }
}

// The help has to open with exactly what Synopsis() returns, so the usage line is the same
// wherever either is shown.
TEST(ParseCommandLine, HelpNamesTheInstalledCommandAndEveryOption) {
    const QString help = HelpText();
    EXPECT_TRUE(help.startsWith(QStringLiteral("usage: qm471-report [--language en|fr] [FILE.dat...]\n")))
        << help.toStdString();
    EXPECT_TRUE(help.startsWith(Synopsis()));
    // Options that take a value are looked up together with their placeholder, so losing either
    // part fails. A new option is covered only once it is added to this list.
    for (const char *option : {"--help", "--version", "--export-csv OUT", "--export-pdf OUT", "--export-png OUT",
                               "--csv-decimal MARK", "--fahrenheit", "--utc", "--language LANG"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
}

// The two lists may come in different orders, so both are sorted before they are compared. A
// number missing from one language, or listed twice in one, makes them differ.
TEST(ReportTexts, BothLanguagesHaveEveryText) {
    QList<int> english = ReportTextNumbers(0), french = ReportTextNumbers(1);
    std::sort(english.begin(), english.end());
    std::sort(french.begin(), french.end());
    EXPECT_EQ(english, french);
    // Two empty lists would be equal as well, so the comparison means something only if there are
    // texts.
    EXPECT_FALSE(english.isEmpty());
}

}  // namespace
