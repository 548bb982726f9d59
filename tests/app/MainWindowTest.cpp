// SPDX-License-Identifier: MIT
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "app/MainWindowFixture.h"
#include "support/ScopedVariable.h"
#include "ui/MessageBox.h"

namespace {

// Runs the main window over a fake logger and checks what the user sees, what is stored and what
// is launched. Most tests set the device as unplugged, so the connection does not disturb what
// they look at. Stored settings, folders and environment variables must be in place before Start,
// because the window reads them while initialising. A language choice is played in two steps: set
// the combo selection, then call OnLanguageChanged as the user's action would.
TEST_F(MainWindowTest, FirstStartCreatesSettingsAndShowsTheNotConnectedView) {
    device.attached = 0;
    Start();
    EXPECT_EQ(window->Title(), QStringLiteral("Temp&RH Data Logger V3.4"));
    EXPECT_EQ(window->ComboSelection(kLanguage), 0);
    EXPECT_EQ(Setting("LoggerLanguage"), 0);
    EXPECT_EQ(Setting("reportLanguage"), 0);
    EXPECT_TRUE(window->IsTimerRunning(1));
    ExpectConnectedView(false);
    // The doubled ampersand is how Qt writes a literal one in a button's text; a single one would
    // mark a shortcut key.
    EXPECT_EQ(window->ItemText(kChart), QStringLiteral("Graphic&&Chart Analysis for Saved Data"));
}

TEST_F(MainWindowTest, ShowConnectionStateFollowsTheFlag) {
    device.attached = 0;
    Start();
    for (uint8_t flag : {1, 0, 1}) {
        session.loggerConnected = flag;
        window->ShowConnectionState();
        ExpectConnectedView(flag == 1);
    }
}

TEST_F(MainWindowTest, PicturesActOnlyWhileTheirButtonIsEnabled) {
    device.attached = 0;
    Start();
    EXPECT_TRUE(window->IsItemEnabled(kChartPicture)) << "enabled by the first ShowConnectionState";
    window->OnSetupPicture();     // would open a modal window if it acted
    window->OnDownloadPicture();
    // The timer still running is taken as the sign that neither handler acted.
    EXPECT_TRUE(window->IsTimerRunning(1));
    window->OnChartPicture();
    // Exactly one request: the chart picture launched its program, and the two calls before it
    // added nothing.
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].kind, ShellRequest::Kind::StartProgram);
    EXPECT_EQ(shell[0].path, folder.filePath(QStringLiteral("report")));
    EXPECT_TRUE(shell[0].arguments.isEmpty());

    // A real click on a disabled picture never reaches the window.
    QTest::mouseClick(window->Item(kSetupPicture), Qt::LeftButton);
    EXPECT_TRUE(window->IsTimerRunning(1));
}

TEST_F(MainWindowTest, HelpOpensTheDocumentOfTheLanguage) {
    device.attached = 0;
    Start();
    window->OnHelpButton();
    languageIndex = 1;
    window->OnHelpButton();
    // No manual exists for index 2, so the third press must add no request and the total stays at
    // two.
    languageIndex = 2;
    window->OnHelpButton();
    ASSERT_EQ(shell.size(), 2u);
    EXPECT_EQ(shell[0].kind, ShellRequest::Kind::OpenDocument);
    // The temporary folder holds no compiled help file, so the page of the manual is requested
    // directly.
    EXPECT_EQ(shell[0].path, folder.filePath(QStringLiteral("help/en/main-window.html")));
    EXPECT_EQ(shell[1].path, folder.filePath(QStringLiteral("help/fr/main-window.html")));
}

TEST_F(MainWindowTest, StoredFrenchStartsInFrenchAndRewritesTheChartCopy) {
    WriteSetting("LoggerLanguage", "1");
    WriteSetting("reportLanguage", "0");
    // A section that the window has no use for, planted to show that rewriting the language keeps
    // the rest of the file.
    WritePrivateProfileString(QStringLiteral("Other"), QStringLiteral("kept"), QStringLiteral("yes"), SettingsFile());
    device.attached = 0;
    Start();
    EXPECT_EQ(window->Title(), QStringLiteral("Data Logger Temp. et HR V3.4"));
    EXPECT_EQ(window->ItemText(kSetup), QStringLiteral("Configuration"));
    EXPECT_EQ(window->ItemText(kStatus), QStringLiteral("Pas de connexion"));
    EXPECT_EQ(window->ItemText(kHumidityUnit), QStringLiteral("%HR"));
    // Stored as 0 above: start-up overwrites the chart program's copy with the language just
    // loaded.
    EXPECT_EQ(Setting("reportLanguage"), 1);
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so the line ending is part of the check: entries are separated by
    // \r\n.
    EXPECT_TRUE(file.readAll().contains("[Other]\r\nkept=yes")) << "other sections are left alone";
}

TEST_F(MainWindowTest, UnknownStoredLanguageSelectsNothingUntilTheUserChooses) {
    WriteSetting("LoggerLanguage", "2");
    device.attached = 0;
    Start();
    // -1 means that no entry of the combo is selected.
    EXPECT_EQ(window->ComboSelection(kLanguage), -1);
    EXPECT_EQ(languageIndex, -1);
    // The unknown 2 is not kept: both keys are rewritten to -1, the same value as the global
    // index.
    EXPECT_EQ(Setting("LoggerLanguage"), -1);
    EXPECT_EQ(Setting("reportLanguage"), -1);
    window->OnHelpButton();
    // With no language chosen there is no document to pick, so the help button does nothing.
    EXPECT_TRUE(shell.empty());

    window->SetComboSelection(kLanguage, 1);
    window->OnLanguageChanged();
    EXPECT_EQ(languageIndex, 1);
    EXPECT_EQ(Setting("LoggerLanguage"), 1);
    EXPECT_EQ(Setting("reportLanguage"), 1);
}

// An installed program's folder cannot be written: its settings live in the user's configuration.
TEST_F(MainWindowTest, AnInstalledProgramKeepsItsLanguageInTheUsersConfiguration) {
    // This folder is only named, never created, so the settings cannot be written beside the
    // program.
    SetExeFolderForTesting(folder.filePath(QStringLiteral("usr/lib/qm471")) + QLatin1Char('/'));
    // The standard variable for the base of the user's configuration. Pointing it into the
    // temporary folder keeps the test away from the real settings.
    const ScopedVariable config("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toStdString());
    device.attached = 0;
    Start();
    window->SetComboSelection(kLanguage, 1);
    window->OnLanguageChanged();
    const QString settings = folder.filePath(QStringLiteral("config/qm471/Setup.ini"));
    // Read by its full path, because the fixture's Setting looks for Setup.ini directly in the
    // temporary folder.
    EXPECT_EQ(GetPrivateProfileInt(kSection, QStringLiteral("LoggerLanguage"), 99, settings), 1);
    EXPECT_EQ(GetPrivateProfileInt(kSection, QStringLiteral("reportLanguage"), 99, settings), 1);
    // Not even a parent folder may be created on the way to the program's own location.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("usr"))));
}

TEST_F(MainWindowTest, UnwritableSettingsStillStartInEnglish) {
    // The first of two blocked places: this folder does not exist, and the configuration folder
    // below cannot be created.
    SetExeFolderForTesting(folder.filePath(QStringLiteral("missing")) + QLatin1Char('/'));
    // A configuration folder under a plain file cannot be made, even by root.
    QFile plain(folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    const ScopedVariable config("XDG_CONFIG_HOME", plain.fileName().toStdString() + "/config");
    device.attached = 0;
    Start();
    // With nothing to read and nowhere to write, the window falls back to index 0.
    EXPECT_EQ(window->ComboSelection(kLanguage), 0);
    EXPECT_EQ(window->Title(), QStringLiteral("Temp&RH Data Logger V3.4"));
}

TEST_F(MainWindowTest, SwitchingLanguageWhileConnectedChangesTheStatusAtOnce) {
    // The fake is left attached here and reports the supported model, so a single tick connects.
    Start();
    Tick();
    ASSERT_EQ(window->ItemText(kStatus), QStringLiteral("Connected"));
    window->SetComboSelection(kLanguage, 1);
    window->OnLanguageChanged();
    // No tick follows the choice, so the language handler itself has to redraw the status.
    EXPECT_EQ(window->ItemText(kStatus), QStringLiteral("Connect\u00E9"));
    EXPECT_EQ(window->ItemText(kHelp), QStringLiteral("Aide"));
}

// Qt's own texts (message-box buttons, the file dialog and its overwrite question) follow the
// choice, and an index naming no language leaves them as they were.
TEST_F(MainWindowTest, QtsOwnTextsFollowTheLanguageChosen) {
    const auto qtText = [](const char *context, const char *text) {
        return QCoreApplication::translate(context, text).toStdString();
    };
    // Must match Qt's source text exactly, line break included: translate looks texts up by it and
    // returns it unchanged when it finds no translation.
    const char *const replace = "%1 already exists.\nDo you want to replace it?";
    device.attached = 0;
    Start();
    // The order matters: -1 comes right after French, so French texts show that it changed
    // nothing, and 0 then proves the way back to English.
    const std::pair<int, const char *> choices[] = {{1, "&Non"}, {-1, "&Non"}, {0, "&No"}};
    for (const auto &[index, no] : choices) {
        window->SetComboSelection(kLanguage, index);
        window->OnLanguageChanged();
        EXPECT_EQ(qtText("QPlatformTheme", "&No"), no) << index;
        // Any answer that differs from the source text counts as translated. This holds for 1 and
        // for the -1 after it, provided Qt's French translations are installed.
        EXPECT_EQ(qtText("QFileDialog", replace) != replace, index != 0) << index;
        EXPECT_EQ(qtText("QFileDialog", "Save As") == "Enregistrer sous", index != 0) << index;
    }
}

// A library that cannot be used is not an unplugged logger: the window says why, in the connection
// text's tooltip and once in a message (a program started from the desktop shows no stderr), in the
// language chosen, and says nothing once the library works again.
TEST_F(MainWindowTest, ALibraryThatCannotBeUsedSaysWhyOnceAndInTheConnectionTooltip) {
    std::vector<MessageBoxRequest> boxes;
    SetMessageBoxHandlerForTesting([&boxes](const MessageBoxRequest &request) { boxes.push_back(request); });
    device.attached = 0;
    device.problem = {LibraryProblem::kOperationMissing, "/opt/RH_Temp.dll", {}, 13};
    Start();
    Tick();
    Tick();
    ExpectConnectedView(false);
    const QString reason = QStringLiteral(
        "the logger library /opt/RH_Temp.dll is not a device library: it lacks operation 13 (LoggerEraseStatus)");
    EXPECT_EQ(window->Item(kStatus)->toolTip(), QStringLiteral("The logger library cannot be used: ") + reason);
    ASSERT_EQ(boxes.size(), 1u) << "said once, not at every tick";
    EXPECT_TRUE(boxes[0].text.contains(reason));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Using your logger on Linux")));

    // Worded again, reason and all, in the language chosen.
    window->SetComboSelection(kLanguage, 1);
    window->OnLanguageChanged();
    EXPECT_EQ(window->Item(kStatus)->toolTip(),
              QStringLiteral("La biblioth\u00E8que de l'enregistreur ne peut pas \u00EAtre utilis\u00E9e : la "
                             "biblioth\u00E8que /opt/RH_Temp.dll n'est pas une biblioth\u00E8que d'enregistreur : il "
                             "lui manque l'op\u00E9ration 13 (LoggerEraseStatus)"));
    EXPECT_EQ(boxes.size(), 1u);

    device.problem = {};
    device.attached = 1;
    Tick();
    EXPECT_EQ(window->Item(kStatus)->toolTip(), QString());
    EXPECT_EQ(boxes.size(), 1u);
    SetMessageBoxHandlerForTesting({});
}

// While the library starts (wine bringing up a DLL's host) the window says so rather than "Not
// Connected", in either language, and says "Not Connected" once it has started without a logger.
// The text runs on to the right of the label, which keeps its place.
TEST_F(MainWindowTest, WhileTheLibraryStartsTheConnectionTextSaysSo) {
    device.attached = 0;
    device.starting = true;
    Start();
    const QRect place = window->Item(kStatus)->geometry();
    Tick();
    EXPECT_EQ(window->ItemText(kStatus), QStringLiteral("Starting the logger library\u2026"));
    for (int id : {kSetup, kDownload}) EXPECT_FALSE(window->IsItemEnabled(id)) << id;
    window->SetComboSelection(kLanguage, 1);
    window->OnLanguageChanged();
    const QString french = QStringLiteral("D\u00E9marrage de la biblioth\u00E8que de l'enregistreur\u2026");
    EXPECT_EQ(window->ItemText(kStatus), french);
    const QWidget *status = window->Item(kStatus);
    EXPECT_EQ(status->pos(), place.topLeft());
    EXPECT_EQ(status->height(), place.height());
    EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(french)) << "shown whole";

    device.starting = false;
    Tick();
    EXPECT_EQ(window->ItemText(kStatus), QStringLiteral("Pas de connexion"));
    EXPECT_EQ(window->Item(kStatus)->pos(), place.topLeft());
    device.attached = 1;
    device.starting = true;  // a logger answering is connected, whatever else the library says
    Tick();
    EXPECT_EQ(window->ItemText(kStatus), QStringLiteral("Connect\u00E9"));
}

}  // namespace
