// SPDX-License-Identifier: MIT
// A configuration written by the setup window, in the archive's audit trail with each field it
// changed; a write the trail cannot record stays written and says so after its own message.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "archive/Archive.h"
#include "archive/AuditTrail.h"
#include "datafile/IsoTime.h"
#include "setup/SetupWindowFixture.h"

using namespace setup_ids;

namespace {

// Adds to the setup window fixture one standard save and a way to read back what the audit trail
// holds, so the tests differ only in how archiving is set up beforehand.
class SetupArchiveTest : public SetupWindowTest {
protected:
    // The user renames the logger and raises one limit, the PC's clock synchronised, then saves and
    // the completion runs.
    void RenameAndSave() {
        // Opening loads the logger's configuration first; those loaded values become the old half
        // of each recorded change.
        Open();
        window.SetItemText(kDescription, QStringLiteral("Fridge 3"));
        window.SetItemText(kHighHumidity, QStringLiteral("85"));
        // With synchronisation checked the save writes the PC's time, which makes the clock a
        // changed field as well.
        window.CheckItem(kTimeSync, true);
        Click(kSave);
        // Timer 3 completes the save. The success message and the audit row are checked only after
        // it has run.
        Timer(3);
    }

    // Opens the archive afresh from its path, so the tests see what was really stored. If it
    // cannot be opened the expectation fails and an empty list comes back, which the callers' size
    // assertions catch before they index into it.
    std::vector<AuditEntry> Trail() const {
        ArchiveLocation location;
        location.path = ArchivePath();
        const OpenedArchive opened = OpenArchive(location);
        EXPECT_TRUE(opened.archive) << opened.problem.toStdString();
        return opened.archive ? ReadAuditTrail(opened.archive->Database()) : std::vector<AuditEntry>{};
    }
};

TEST_F(SetupArchiveTest, ASaveAppendsAConfigurationRowWithTheChangedFieldsOnly) {
    // Must come before the save, since archiving is off unless a test chooses it.
    ChooseArchive(true);
    RenameAndSave();

    ASSERT_EQ(device.written.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].request.text.toStdString(), "Save Configuration Information Success!");
    const std::vector<AuditEntry> trail = Trail();
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0].action.toStdString(), "configuration");
    EXPECT_TRUE(trail[0].loggerId.has_value());
    // Each field maps to a pair of old and new value, as in 80 to 85. The whole object is
    // compared, so an unchanged field that crept into the row would fail the test just as a
    // missing one would.
    const QJsonObject expected{
        {"description", QJsonArray{"Cellar", "Fridge 3"}},
        {"clock", QJsonArray{QString::fromStdString(IsoTime(kLoggerClock, true)),
                             QString::fromStdString(IsoTime(kPcTime, true))}},
        {"high_humidity_limit", QJsonArray{80, 85}},
    };
    EXPECT_EQ(QJsonDocument::fromJson(trail[0].details.toUtf8()).object(), expected) << trail[0].details.toStdString();

    // The next save starts from what the first wrote: only what changed since.
    window.SetItemText(kHighHumidity, QStringLiteral("90"));
    // Left checked, this would write the PC's time again; unchecked, the clock stays out of the
    // second row and only 85 to 90 remains.
    window.CheckItem(kTimeSync, false);
    Click(kSave);
    Timer(3);
    const std::vector<AuditEntry> after = Trail();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(QJsonDocument::fromJson(after[1].details.toUtf8()).object(),
              (QJsonObject{{"high_humidity_limit", QJsonArray{85, 90}}}))
        << after[1].details.toStdString();
}

// Never calls ChooseArchive: the save goes through with its single message, and not even an empty
// archive file is created.
TEST_F(SetupArchiveTest, WithArchivingOffNothingIsRecordedOrShown) {
    RenameAndSave();
    EXPECT_EQ(device.written.size(), 1u);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(QFile::exists(ArchivePath()));
}

TEST_F(SetupArchiveTest, AWriteTheTrailCannotRecordStaysWrittenAndSaysWhyAfterItsMessage) {
    const struct {
        // Index given to the fixture; it is turned into the interface language constant below.
        int language;
        std::string start, saved;
    } cases[] = {
        {0, "The settings were written, but the archive's audit trail could not record it: ",
         "Save Configuration Information Success!"},
        {1, "La configuration est \u00E9crite, mais le journal d'audit de l'archive n'a pas pu l'inscrire : ",
         "L'enregistrement de la configuration s'est d\u00E9roul\u00E9 avec succ\u00E8s!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // One window and one device serve both languages, so what the first case left behind is
        // cleared to keep the counts at one write and two messages.
        messages.clear();
        device.written.clear();
        // The "missing" folder is never created, so the archive file cannot be created in it
        // either, and recording fails after the logger has been written.
        ChooseArchive(true, exeFolder.path() + QStringLiteral("/missing/archive.sqlite"));
        languageIndex = c.language;
        SetInterfaceLanguage(c.language == 1 ? kLanguageFrench : kLanguageEnglishUK);
        RenameAndSave();

        EXPECT_EQ(device.written.size(), 1u);
        ASSERT_EQ(messages.size(), 2u);
        // Order matters: the user first reads that the settings were saved, then that the trail
        // lacks them.
        EXPECT_EQ(messages[0].request.text.toStdString(), c.saved);
        const std::string problem = messages[1].request.text.toStdString();
        EXPECT_TRUE(problem.starts_with(c.start)) << problem;
        // The text after the fixed start comes from the failure and may vary, so only its presence
        // is checked.
        EXPECT_GT(problem.size(), c.start.size()) << "the reason";
        EXPECT_EQ(messages[1].request.icon, MessageIcon::Warning);
        EXPECT_EQ(messages[1].request.owner, &window);
    }
}

}  // namespace
