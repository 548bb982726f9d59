// SPDX-License-Identifier: MIT
// qm471-cli and the archive, against the emulated logger: downloads over several days read back as
// one history, files given back byte for byte, verify catching an edited sample, archiving skipped
// or failing without losing the data file, the erase question, and the audit trail. On an SQLite
// file, and again on a database of the PostgreSQL server the archive tests' ctest fixture starts.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <cstdlib>
#include <random>
#include <set>

#include "cli/CliFixture.h"
#include "cli/TerminalRun.h"
#include "datafile/DataFileFixture.h"
#include "datafile/DataFileReader.h"
#include "datafile/IsoTime.h"
#include "support/ScopedVariable.h"

namespace {

constexpr int kDay = 86400;

QJsonObject Json(const ToolResult &result) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
}

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The audit trail's actions, in order.
std::vector<QString> Actions(const QJsonObject &audit) {
    std::vector<QString> actions;
    for (const QJsonValue &row : audit[QStringLiteral("rows")].toArray())
        actions.push_back(row[QStringLiteral("action")].toString());
    return actions;
}

// Whether the tests run on the PostgreSQL server of the archive tests' fixture, as
// tests/archive/ArchiveFixture.h names it; on an SQLite file otherwise.
bool OnPostgres() {
    const char *engine = std::getenv("QM471_TEST_ARCHIVE_ENGINE");
    return engine && std::string(engine) == "postgresql";
}

// That server's socket folder, which the fixture wrote down; empty without one.
QString PostgresSocketFolder() {
    const char *state = std::getenv("QM471_TEST_POSTGRES_STATE");
    QFile file(QString::fromLocal8Bit(state ? state : ""));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

// A new database on that server, for one test.
QString NewPostgresDatabase(const QString &socketFolder) {
    static int made = 0;
    const QString name = QStringLiteral("cli_archive_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("cli-admin"));
        admin.setHostName(socketFolder);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QStringLiteral("qm471"));
        EXPECT_TRUE(admin.open()) << admin.lastError().text().toStdString();
        QSqlQuery create(admin);
        EXPECT_TRUE(create.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(name)))
            << create.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cli-admin"));
    return name;
}

class CliArchiveTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        if (OnPostgres()) {
            socketFolder = PostgresSocketFolder();
            ASSERT_FALSE(socketFolder.isEmpty()) << "no PostgreSQL server from the test fixture";
            database = NewPostgresDatabase(socketFolder);
            // Written as `archive list` shows it back: the folder percent-encoded.
            location = "postgresql://qm471@/" + database.toStdString() +
                       "?host=" + QUrl::toPercentEncoding(socketFolder).toStdString();
        } else {
            location = "sqlite:" + ArchiveFile();
        }
        UseArchive(location);
    }

    // Downloads to `name`, expecting it archived.
    void Download(const char *name) {
        const ToolResult result = Cli({"download", "-o", File(name)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        ASSERT_TRUE(Has(result.out, "\narchived: ")) << result.out;
    }

    // `sql` run on the test's archive by the engine's shell, sqlite3 or psql, as anyone with the file
    // or the login can.
    void EditArchive(const QString &sql) const {
        QProcess shell;
        if (database.isEmpty())
            shell.start(QStringLiteral("sqlite3"), {QString::fromStdString(ArchiveFile()), sql});
        else
            shell.start(QStringLiteral("psql"),
                        {QStringLiteral("-h"), socketFolder, QStringLiteral("-U"), QStringLiteral("qm471"),
                         QStringLiteral("-d"), database, QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-c"), sql});
        ASSERT_TRUE(shell.waitForFinished()) << "sqlite3 did not run";
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    }

    std::string location;  // the test's archive, as `archive use` takes it
    QString socketFolder;  // PostgreSQL only
    QString database;
};

// Three downloads on three days: one history, the same as the last download's file, whose samples
// and files come back exactly; verify passes until one sample is edited in the database.
TEST_F(CliArchiveTest, ThreeDaysOfDownloadsReadBackAsOneHistoryAndAnEditedSampleIsNamed) {
    Emu({"set-config", "description=Fridge 3"});
    Download("day1.dat");
    Emu({"clock", "advance", std::to_string(kDay).c_str()});
    Download("day2.dat");
    Emu({"clock", "advance", std::to_string(kDay).c_str()});
    const ToolResult third = Cli({"download", "-o", File("day3.dat")});
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_TRUE(Has(third.out, "\narchived: 288 new samples of ")) << third.out;  // a day at 300 s

    const ToolResult list = Cli({"archive", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(Has(list.out, "archive: " + location + " (archiving on)\n")) << list.out;
    EXPECT_TRUE(Has(list.out, "\n1  QM471 \"Fridge 3\"  3 downloads, ")) << list.out;
    const ToolResult listed = Cli({"archive", "list", "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(listed.out)).object();
    EXPECT_EQ(json["archive"].toString().toStdString(), location);
    EXPECT_EQ(json["archiving"], true);
    ASSERT_EQ(json["loggers"].toArray().size(), 1) << listed.out;
    const QJsonObject logger = json["loggers"].toArray()[0].toObject();
    EXPECT_EQ(logger["id"], 1);
    EXPECT_EQ(logger["model"], "QM471");
    EXPECT_EQ(logger["description"], "Fridge 3");
    EXPECT_EQ(logger["downloads"], 3);
    const DataFileContent day3 = ReadDataFileAt(File("day3.dat"));
    EXPECT_EQ(logger["samples"].toInteger(), static_cast<qint64>(day3.samples.size()));
    EXPECT_EQ(logger["first"].toString().toStdString(), IsoTime(day3.segments.front().TimeOf(0), true));
    const DataSegment &end = day3.segments.back();
    EXPECT_EQ(logger["last"].toString().toStdString(), IsoTime(end.TimeOf(end.SampleCount() - 1), true));
    EXPECT_EQ(logger["differing"], 0);
    EXPECT_TRUE(logger["linked-into"].isNull());

    // The history is the last download's file: the same segments, the same samples, the same CSV.
    const DataFileContent last = ReadDataFileAt(File("day3.dat"));
    const ToolResult shown = Cli({"archive", "show", "Fridge 3"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(Cli({"archive", "show", "1"}).out, shown.out);
    EXPECT_TRUE(Has(shown.out, "\nsamples:   " + std::to_string(last.samples.size()) +
                                   "\nsegments:  " + std::to_string(last.segments.size()) + "\n"))
        << shown.out;
    EXPECT_TRUE(Has(shown.out, "\ndownloads: 3\n  1  download  ")) << shown.out;
    ASSERT_EQ(Cli({"archive", "export", "1", "--csv", File("history.csv")}).exitCode, 0);
    ASSERT_EQ(Cli({"export", File("day3.dat"), "--csv", File("day3.csv")}).exitCode, 0);
    EXPECT_EQ(FileBytes(Path("history.csv")), FileBytes(Path("day3.csv")));

    // One day of it: the second simulated day, whole, from midnight to midnight (TZ=UTC).
    const ToolResult day = Cli({"archive", "show", "1", "--from", "2026-12-15", "--to", "2026-12-15"});
    EXPECT_TRUE(Has(day.out,
                    "\nsamples:   288\nsegments:  1\n  1: 2026-12-15T00:02:03+00:00 to "
                    "2026-12-15T23:57:03+00:00, 288 samples every 300 s\n"))
        << day.out;

    for (const char *id : {"1", "2", "3"}) {
        const std::string out = File("copy.dat");
        const ToolResult exported = Cli({"archive", "export", "1", "--download", id, "--dat", out, "--force"});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_EQ(FileBytes(QString::fromStdString(out)), FileBytes(Path(("day" + std::string(id) + ".dat").c_str())))
            << id;
    }

    const ToolResult verified = Cli({"archive", "verify"});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_TRUE(Has(verified.out, "all match\nchain head: ")) << verified.out;

    // The history's sample 10 set to 25 °C in its packed block: after the head (16 bytes) and the
    // runs, rows of 16 bytes whose temperature is a little-endian float 4 bytes in.
    EditArchive(database.isEmpty()
                    ? QStringLiteral("UPDATE history_blocks SET sample_rows = CAST(substr(sample_rows, 1, 180 + "
                                     "length(runs)) || X'0000C841' || substr(sample_rows, 185 + length(runs)) AS BLOB) "
                                     "WHERE first_time = (SELECT MIN(first_time) FROM history_blocks)")
                    : QStringLiteral("UPDATE history_blocks SET sample_rows = overlay(sample_rows placing "
                                     "'\\x0000c841'::bytea from 181 + length(runs) for 4) "
                                     "WHERE first_time = (SELECT MIN(first_time) FROM history_blocks)"));
    const ToolResult caught = Cli({"archive", "verify"});
    EXPECT_EQ(caught.exitCode, 1);
    EXPECT_EQ(caught.err,
              "qm471-cli: does not match: sample of logger 1 at 2026-12-11T09:32:03+00:00 (variant 0): "
              "does not match sample 10 of download 1\n");

    const QJsonObject audit = Json(Cli({"archive", "audit", "--json"}));
    EXPECT_EQ(Actions(audit), (std::vector<QString>{"download", "download", "download", "verify", "verify"}));
    QString previous(64, u'0');
    for (const QJsonValue &row : audit[QStringLiteral("rows")].toArray()) {
        EXPECT_EQ(row[QStringLiteral("previous-hash")].toString(), previous);
        previous = row[QStringLiteral("hash")].toString();
    }
    EXPECT_EQ(audit[QStringLiteral("chain-head")].toString(), previous);
    const QJsonObject failedCheck = audit[QStringLiteral("rows")].toArray().last().toObject();
    EXPECT_TRUE(failedCheck[QStringLiteral("details")][QStringLiteral("mismatch")].toString().contains(
        QStringLiteral("sample 10 of download 1")));
}

// Archiving never costs the data file: skipped on request, off by choice, or failing, the file is
// written and the download succeeds; a failed one can be imported afterwards.
TEST_F(CliArchiveTest, ADownloadNotArchivedStillWritesItsFileAndCanBeImportedLater) {
    const ToolResult skipped = Cli({"download", "-o", File("skipped.dat"), "--no-archive"});
    EXPECT_EQ(skipped.exitCode, 0);
    EXPECT_EQ(skipped.out, "saved " + File("skipped.dat") + ": 2 segments, 842 records\n");
    UseArchive(location, false);
    const ToolResult off = Cli({"download", "-o", File("off.dat")});
    EXPECT_EQ(off.out, "saved " + File("off.dat") + ": 2 segments, 842 records\n");
    EXPECT_EQ(off.err, "");

    // Something that is not an archive where the archive should be: refused, and left as it was.
    std::ofstream(File("not-an-archive")) << "my notes, not a database";
    UseArchive("sqlite:" + File("not-an-archive"));
    const ToolResult failed = Cli({"download", "-o", File("failed.dat")});
    EXPECT_EQ(failed.exitCode, 4) << "written, not archived";
    EXPECT_EQ(failed.out, "saved " + File("failed.dat") + ": 2 segments, 842 records\n");
    EXPECT_EQ(failed.err.rfind("qm471-cli: not archived: ", 0), 0u) << failed.err;
    EXPECT_TRUE(Has(failed.err, "\nqm471-cli: it waits in `qm471-cli archive pending`")) << failed.err;
    EXPECT_EQ(FileBytes(Path("failed.dat")), FileBytes(Path("skipped.dat")));
    EXPECT_EQ(FileBytes(Path("not-an-archive")).size(), 24u);

    UseArchive(location);
    const ToolResult imported = Cli({"archive", "import", File("failed.dat"), File("missing.dat"), File("off.dat")});
    EXPECT_EQ(imported.exitCode, 1) << "one of the files could not be added";
    EXPECT_EQ(imported.out, File("failed.dat") + ": archived as download 1 of logger 1: 842 new samples of 842\n" +
                                File("off.dat") + ": already archived as download 1\n");
    EXPECT_EQ(imported.err.rfind("qm471-cli: " + File("missing.dat") + ": ", 0), 0u) << imported.err;
    EXPECT_EQ(Actions(Json(Cli({"archive", "audit", "--json"}))), std::vector<QString>{"import"});
}

// The erase question warns while the logger holds records the archive lacks, and only then; an erase
// and a configuration write are added to the audit trail, with the fields the write changed.
TEST_F(CliArchiveTest, TheEraseQuestionWarnsOfUnarchivedRecordsAndTheTrailKeepsErasesAndSettings) {
    const auto question = [this] { return RunOnTerminal(ProgramPath("qm471-cli"), {"erase"}, "n\n").out; };
    const std::string notArchived = "None of the logger's records are in the archive.\r\n";
    const std::string newer = "The logger holds records newer than the archive's last one";
    EXPECT_TRUE(Has(question(), notArchived)) << "nothing archived yet";
    Download("all.dat");
    const std::string after = question();
    EXPECT_FALSE(Has(after, notArchived) || Has(after, newer)) << after;
    EXPECT_TRUE(Has(after, "[y/N] ")) << after;
    Emu({"clock", "advance", "299"});
    EXPECT_FALSE(Has(question(), newer)) << "no record falls due before a whole interval";
    Emu({"clock", "advance", "1"});
    EXPECT_TRUE(Has(question(), newer + " (2026-12-14T08:42:03+00:00): they are not archived.\r\n"));
    UseArchive(location, false);
    EXPECT_FALSE(Has(question(), newer)) << "archiving off: no archive to compare with";
    std::ofstream(File("junk.sqlite")) << "junk";
    UseArchive("sqlite:" + File("junk.sqlite"));
    EXPECT_TRUE(Has(question(), "The archive could not be read (")) << "an unreadable archive is said";
    UseArchive(location);

    ASSERT_EQ(Cli({"config", "set", "alarm=off", "interval=10min"}).exitCode, 0);
    const ToolResult erased = Cli({"erase", "--yes"});
    EXPECT_EQ(erased.exitCode, 0) << erased.err;
    EXPECT_EQ(erased.err, "");
    const QJsonObject audit = Json(Cli({"archive", "audit", "--json"}));
    EXPECT_EQ(Actions(audit), (std::vector<QString>{"download", "configuration", "erase"}));
    const QJsonArray rows = audit[QStringLiteral("rows")].toArray();
    EXPECT_EQ(rows[1][QStringLiteral("details")].toObject(),
              (QJsonObject{{QStringLiteral("alarm"), QJsonArray{QStringLiteral("on"), QStringLiteral("off")}},
                           {QStringLiteral("interval_seconds"), QJsonArray{300, 600}}}));
    for (const QJsonValue &row : rows) EXPECT_EQ(row[QStringLiteral("logger")], 1);
    // The erase row says what the logger held and the newest sample the archive had of it.
    const QJsonObject erase = rows[2][QStringLiteral("details")].toObject();
    EXPECT_GT(erase[QStringLiteral("records")].toInteger(), 0);
    EXPECT_EQ(erase[QStringLiteral("newest_archived_sample")].toString(), "2026-12-14T08:42:03Z");

    // An archive that cannot take the row: one line, the erase done all the same.
    UseArchive("sqlite:" + File("junk.sqlite"));
    const ToolResult unrecorded = Cli({"erase", "--yes"});
    EXPECT_EQ(unrecorded.exitCode, 0);
    EXPECT_EQ(unrecorded.out, "erased\n");
    EXPECT_EQ(unrecorded.err.rfind("qm471-cli: not in the audit trail: ", 0), 0u) << unrecorded.err;
}

// The head a download line prints is what `verify --head` takes back; a seal made with a key kept
// outside the archive catches what re-chaining the trail by a script hides from the chain alone.
TEST_F(CliArchiveTest, AHeadPrintedAndASealCatchWhatTheChainAloneCannot) {
    const ScopedVariable config("XDG_CONFIG_HOME", files.path().toStdString() + "/config");
    const ToolResult first = Cli({"download", "-o", File("a.dat")});
    const std::string marker = "; audit chain head ";
    const std::size_t at = first.out.find(marker);
    ASSERT_NE(at, std::string::npos) << first.out;
    const std::string head = first.out.substr(at + marker.size(), 2 + 64);
    EXPECT_EQ(head.substr(0, 2), "1:");
    EXPECT_TRUE(Has(Cli({"archive", "audit"}).out, "chain head: " + head + "\n"));
    EXPECT_EQ(Cli({"archive", "verify", "--head", head}).exitCode, 0);
    const ToolResult beyond = Cli({"archive", "verify", "--head", "7" + head.substr(1)});
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_EQ(beyond.err, "qm471-cli: does not match: audit row 7 of the head given is missing: the trail ends at row 2\n");
    EXPECT_EQ(Cli({"archive", "verify", "--head", "1:abc"}).exitCode, 2);

    const ToolResult keyless = Cli({"archive", "seal"});
    EXPECT_EQ(keyless.exitCode, 1);
    EXPECT_TRUE(Has(keyless.err, "no seal key; `qm471-cli archive seal --new-key` makes one")) << keyless.err;
    const ToolResult made = Cli({"archive", "seal", "--new-key", "--auto"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::size_t keyAt = made.out.find("public key: ");
    ASSERT_NE(keyAt, std::string::npos) << made.out;
    const std::string publicKey = made.out.substr(keyAt + 12, 64);
    EXPECT_TRUE(Has(made.out, "\nsealed 3:")) << made.out;
    EXPECT_EQ(QFile::permissions(files.path() + "/config/qm471/seal-key") & (QFile::ReadGroup | QFile::ReadOther), 0);
    Emu({"clock", "advance", "3600"});
    const ToolResult second = Cli({"download", "-o", File("b.dat")});
    EXPECT_TRUE(Has(second.out, marker + "6:")) << "sealed after the archiving: " << second.out;
    const ToolResult sealed = Cli({"archive", "verify", "--key", publicKey});
    EXPECT_EQ(sealed.exitCode, 0) << sealed.err;
    EXPECT_EQ(Cli({"archive", "verify", "--key", std::string(64, 'a')}).exitCode, 1);

    if (!database.isEmpty()) return;  // the script re-chains an SQLite file
    EditArchive("UPDATE downloads SET os_user = 'intruder' WHERE id = 1; "
                "UPDATE audit SET os_user = 'intruder' WHERE seq = 1");
    const ToolResult rechain = RunProgram(QM471_TEST_SCRIPTS "rechain-audit.py", {ArchiveFile()});
    ASSERT_EQ(rechain.exitCode, 0) << rechain.err;
    EXPECT_EQ(Cli({"archive", "verify"}).exitCode, 0) << "the chain alone cannot tell";
    const ToolResult caught = Cli({"archive", "verify", "--key", publicKey});
    EXPECT_EQ(caught.exitCode, 1);
    EXPECT_EQ(caught.err,
              "qm471-cli: does not match: audit row 4 (seal): audit row 3 is not the row it sealed; the trail was "
              "rewritten\n");
}

// A review from a terminal: both excursions commented (the first twice), signed "reviewed" after
// the questions and "approved" by a script; the hash shown is that of the bytes --content writes.
// A signed comment edited in the database and the chain recomputed by a script: only the
// signatures can tell, and verify names both.
TEST_F(CliArchiveTest, AReviewCommentedAndSignedTwiceIsNamedByVerifyOnceWhatItSignedChanged) {
    FixtureSegment segment{1797235200, 60, {}};  // 2026-12-14 08:00 UTC, limits 21..25 °C
    for (const float t : {23.0f, 27.0f, 28.0f, 23.0f, 19.0f, 23.0f}) segment.samples.push_back({t, 50.0f, 0});
    const std::vector<uint8_t> bytes = FixtureFile({segment});
    std::ofstream(File("room.dat"), std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(Cli({"archive", "import", File("room.dat")}).exitCode, 0);
    const std::vector<std::string> review = {"1", "--from", "2026-12-14T08:00Z", "--to", "2026-12-14T08:05Z"};
    const auto with = [&review](std::vector<std::string> args) {
        args.insert(args.begin() + 2, review.begin(), review.end());
        return args;
    };
    for (const auto &[excursion, reason, row] : {std::tuple{"1", "door left open", ""}, {"1", "a delivery", ", in place of the comment at audit row 2"}, {"2", "probe moved", ""}}) {
        const ToolResult commented =
            Cli(with({"archive", "comment", "--excursion", excursion, "--reason", reason, "--action", "checked"}));
        ASSERT_EQ(commented.exitCode, 0) << commented.err;
        EXPECT_TRUE(Has(commented.out, std::string("comment on excursion ") + excursion + ": audit row ")) << commented.out;
        EXPECT_TRUE(Has(commented.out, row)) << commented.out;
    }
    const ToolResult shown = Cli(with({"archive", "review"}));
    EXPECT_TRUE(Has(shown.out, "excursions: 2\n  1: above the high temperature limit, ")) << shown.out;
    EXPECT_TRUE(Has(shown.out, "     reason: a delivery\n     action: checked\n  2: below the low temperature limit"))
        << shown.out;
    const ToolResult content = Cli(with({"archive", "review", "--content"}));
    ASSERT_TRUE(content.out.starts_with("qm471 review 1\nlogger 1\nperiod 2026-12-14T08:00:00Z 2026-12-14T08:05:00Z\n"))
        << content.out;
    const std::string hash =
        QCryptographicHash::hash(QByteArray::fromStdString(content.out), QCryptographicHash::Sha256).toHex().toStdString();
    EXPECT_TRUE(Has(shown.out, "SHA-256 of the review: " + hash + "\n")) << shown.out;

    // At a terminal: the review shown, then the meaning and the answer asked.
    const ToolResult declined = RunOnTerminal(ProgramPath("qm471-cli"), with({"archive", "sign"}), "reviewed\nn\n");
    EXPECT_EQ(declined.exitCode, 1);
    EXPECT_TRUE(Has(declined.out, "What does your signature mean (reviewed, approved, responsible)? ")) << declined.out;
    const ToolResult reviewed = RunOnTerminal(ProgramPath("qm471-cli"), with({"archive", "sign"}), "reviewed\ny\n");
    ASSERT_EQ(reviewed.exitCode, 0) << reviewed.out;
    EXPECT_TRUE(Has(reviewed.out, "SHA-256 of the review: " + hash)) << reviewed.out;
    EXPECT_TRUE(Has(reviewed.out, "signed \"reviewed\": audit row 5, SHA-256 " + hash)) << reviewed.out;
    EXPECT_EQ(Cli(with({"archive", "sign", "--meaning", "approved", "--yes", "--sha256", std::string(64, 'f')})).err,
              "qm471-cli: not signed: the review's SHA-256 is " + hash + ", not the one given\n");
    const ToolResult approved = Cli(with({"archive", "sign", "--meaning", "approved", "--yes", "--sha256", hash}));
    ASSERT_EQ(approved.exitCode, 0) << approved.err;
    EXPECT_TRUE(Has(Cli(with({"archive", "review"})).out, "signatures: 2\n  audit row 5: \"reviewed\" by ")) << "";
    EXPECT_EQ(Cli({"archive", "verify"}).exitCode, 0);

    if (!database.isEmpty()) return;  // the script re-chains an SQLite file
    EditArchive("UPDATE audit SET details = replace(details, 'a delivery', 'a power cut') WHERE seq = 3");
    const ToolResult rechain = RunProgram(QM471_TEST_SCRIPTS "rechain-audit.py", {ArchiveFile()});
    ASSERT_EQ(rechain.exitCode, 0) << rechain.err;
    const ToolResult caught = Cli({"archive", "verify"});
    EXPECT_EQ(caught.exitCode, 1);
    EXPECT_TRUE(Has(caught.out, "checked: ")) << "every other check holds: " << caught.out;
    const std::size_t reviewedAt = caught.err.find("qm471-cli: does not match: audit row 5 (signature \"reviewed\" by ");
    const std::size_t approvedAt = caught.err.find("qm471-cli: does not match: audit row 6 (signature \"approved\" by ");
    EXPECT_TRUE(reviewedAt == 0 && approvedAt != std::string::npos) << caught.err;
    EXPECT_TRUE(Has(caught.err, "): what it signed no longer matches: 6 samples now, 6 signed; SHA-256 now ")) << caught.err;
}

// A description holding a terminal's control sequence and a line break: written out wherever a
// person reads it, kept exact for scripts.
TEST_F(CliArchiveTest, ALoggersTextIsWrittenOutOnTheTerminalAndKeptExactForScripts) {
    const std::string description = "\x1b[2JFr\nidge\r";
    Emu({"set-config", ("description=" + description).c_str()});
    Download("odd.dat");
    const std::string shown = R"(\x1b[2JFr\nidge\r)";
    EXPECT_TRUE(Has(Cli({"archive", "list"}).out, "\n1  QM471 \"" + shown + "\"  1 download")) << Cli({"archive", "list"}).out;
    EXPECT_TRUE(Has(Cli({"archive", "show", "1"}).out, "logger:    1, QM471 \"" + shown + "\"\n"));
    EXPECT_TRUE(Has(Cli({"status"}).out, "description: " + shown + "\n")) << Cli({"status"}).out;
    const QJsonObject listed = Json(Cli({"archive", "list", "--json"}));
    EXPECT_EQ(listed[QStringLiteral("loggers")][0][QStringLiteral("description")].toString().toStdString(),
              description);
}

// A download whose archive cannot be reached: its file waits, said by the download's status, by
// `status` and `archive pending`, until the next download that is archived takes it in.
TEST_F(CliArchiveTest, AFileNotArchivedWaitsUntilTheNextDownloadArchivesIt) {
    UseArchive("sqlite:" + File("missing/archive.sqlite"));
    const ToolResult failed = Cli({"download", "-o", File("a.dat")});
    EXPECT_EQ(failed.exitCode, 4) << failed.err;
    EXPECT_TRUE(Has(failed.err, "qm471-cli: not archived: ")) << failed.err;
    EXPECT_TRUE(Has(failed.err, "it waits in `qm471-cli archive pending`")) << failed.err;
    EXPECT_TRUE(Has(Cli({"status"}).out, "\nnot archived: 1 file (qm471-cli archive pending)\n"));
    const ToolResult listed = Cli({"archive", "pending"});
    EXPECT_TRUE(Has(listed.out, "  " + File("a.dat") + "\n  ")) << listed.out;
    EXPECT_TRUE(Has(listed.out, "\n1 file not archived\n")) << listed.out;
    const QJsonArray waiting = Json(Cli({"archive", "pending", "--json"}))[QStringLiteral("files")].toArray();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting[0][QStringLiteral("state")], QStringLiteral("waiting"));
    EXPECT_EQ(Cli({"download", "-o", File("skipped.dat"), "--no-archive"}).exitCode, 0) << "asked not to archive";

    UseArchive(location);
    Emu({"clock", "advance", "3600"});
    const ToolResult next = Cli({"download", "-o", File("b.dat")});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(Has(next.out, "\n" + File("a.dat") + ": archived as download 2 of logger 1, after waiting\n"))
        << next.out;
    EXPECT_TRUE(Has(Cli({"archive", "pending"}).out, "0 files not archived\n"));
    EXPECT_FALSE(Has(Cli({"status"}).out, "not archived"));
    const ToolResult verified = Cli({"archive", "verify"});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
}

// A damaged list is not an empty one: `status` says it cannot tell.
TEST_F(CliArchiveTest, StatusSaysWhenTheListOfFilesNotArchivedCannotBeRead) {
    std::ofstream(ProgramPath("archive-pending")) << "not a line of the list\n";
    const ToolResult shown = Cli({"status"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_TRUE(Has(shown.out, "\nnot archived: unknown, the list cannot be read: " + ProgramPath("archive-pending") +
                                   ": line 1 is not a file waiting to be archived\n"))
        << shown.out;
    EXPECT_TRUE(Json(Cli({"status", "--json"}))[QStringLiteral("not-archived")].isNull());
}

// `archive import` of a file that waits, or of its copy after it was moved: the bytes written are
// archived, so `archive pending` and `status` no longer count it.
TEST_F(CliArchiveTest, ImportingAFileThatWaitsTakesItOffTheQueue) {
    UseArchive(location, false);
    for (const char *name : {"a.dat", "moved.dat"}) {
        Emu({"clock", "advance", "3600"});
        ASSERT_EQ(Cli({"download", "-o", File(name)}).exitCode, 0);
    }
    ASSERT_TRUE(Has(Cli({"archive", "pending"}).out, "\n2 files not archived\n"));
    ASSERT_EQ(std::rename(File("moved.dat").c_str(), File("elsewhere.dat").c_str()), 0);
    const ToolResult imported = Cli({"archive", "import", File("a.dat"), File("elsewhere.dat")});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    const ToolResult listed = Cli({"archive", "pending"});
    EXPECT_TRUE(Has(listed.out, "0 files not archived\n")) << listed.out;
    EXPECT_FALSE(Has(Cli({"status"}).out, "not archived"));
    EXPECT_EQ(Cli({"archive", "import", File("a.dat")}).exitCode, 0) << "already archived, nothing waits";
}

// Downloads killed at random moments: every data file that was written is either archived or waits
// in `archive pending`, never forgotten.
TEST_F(CliArchiveTest, ADownloadKilledAtAnyMomentLeavesItsFileArchivedOrWaiting) {
    // Kills spread over a whole download and its archiving, as long as one takes in this build
    // (a sanitizer's build starts its programs many times slower).
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Cli({"download", "-o", File("whole.dat")}).exitCode, 0);
    const int whole = static_cast<int>(timer.elapsed());
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delay(0, whole + whole / 5);
    const auto killedFile = [this](int k) { return files.path() + QStringLiteral("/k%1.dat").arg(k); };
    for (int k = 0; k < 50; ++k) {
        Emu({"clock", "advance", "600"});
        QProcess download;
        download.start(QString::fromStdString(ProgramPath("qm471-cli")),
                       {"download", "-o", killedFile(k)});
        ASSERT_TRUE(download.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(delay(random)));
        download.kill();
        download.waitForFinished();
    }
    std::set<QString> archived;
    for (const QJsonValue &row : Json(Cli({"archive", "audit", "--json"}))[QStringLiteral("rows")].toArray())
        archived.insert(row[QStringLiteral("details")][QStringLiteral("sha256")].toString());
    std::set<QString> waiting;
    for (const QJsonValue &file : Json(Cli({"archive", "pending", "--json"}))[QStringLiteral("files")].toArray())
        waiting.insert(file[QStringLiteral("path")].toString() + " " + file[QStringLiteral("sha256")].toString());
    int written = 0;
    for (int k = 0; k < 50; ++k) {
        const QString path = killedFile(k);
        if (!QFile::exists(path)) continue;
        ++written;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        EXPECT_TRUE(archived.contains(sha) || waiting.contains(path + " " + sha)) << path.toStdString();
    }
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 50) << "some kills came before the file was written";
    const ToolResult verified = Cli({"archive", "verify"});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
}

TEST_F(CliArchiveTest, UseStoresTheChoiceWithoutAPasswordAndLinkJoinsTwoHistories) {
    const ToolResult postgres = Cli({"archive", "use", "postgresql://ann:secret@db.example:5433/logs", "--off"});
    ASSERT_EQ(postgres.exitCode, 0) << postgres.err;
    EXPECT_EQ(postgres.err, "qm471-cli: the password is not stored: libpq reads it from ~/.pgpass or PGPASSWORD\n");
    const std::vector<uint8_t> stored = FileBytes(QString::fromStdString(ProgramPath("archive")));
    EXPECT_EQ(std::string(stored.begin(), stored.end()),
              "location=postgresql://ann@db.example:5433/logs\narchiving=off\n");
    // A relative SQLite path is kept whole, as every program reads it from its own working folder.
    QProcess use;
    use.setWorkingDirectory(files.path());
    use.start(QString::fromStdString(ProgramPath("qm471-cli")), {"archive", "use", "sqlite:mine.sqlite"});
    ASSERT_TRUE(use.waitForFinished());
    EXPECT_EQ(
        use.readAllStandardOutput().toStdString(),
        "archive: sqlite:" + File("mine.sqlite") + " (archiving off), stored in " + ProgramPath("archive") + "\n");
    ASSERT_EQ(Cli({"archive", "use", "--on"}).exitCode, 0);

    Download("old.dat");
    ASSERT_EQ(Cli({"config", "set", "description=Fridge 3 new door"}).exitCode, 0);
    Emu({"clock", "advance", "3000"});
    Download("new.dat");
    EXPECT_TRUE(Has(Cli({"archive", "list"}).out, "\n2  QM471 \"Fridge 3 new door\"  1 download, 852 samples"));
    const ToolResult linked = Cli({"archive", "link", "Fridge 3 new door", "1"});
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_EQ(linked.out, "linked 2 into 1: 10 samples moved, 842 already held, 0 differing kept beside others\n");
    EXPECT_TRUE(Has(Cli({"archive", "show", "2"}).out, ", linked into 1\nperiod:    all\nsamples:   852\n"));
}

// What the archive commands refuse while reading the command line, or once they see the archive:
// status 2, the reason and where to read more, nothing done.
TEST_F(CliArchiveTest, UsageErrorsSayWhatIsWrong) {
    Download("a.dat");
    std::ofstream(File("dup.dat")) << "";
    const struct {
        std::vector<std::string> args;
        const char *line;
    } cases[] = {
        {{"archive"},
         "archive needs list, show, export, import, verify, audit, use, link, seal, pending, review, comment, sign, "
         "revoke or serve"},
        {{"archive", "show"}, "LOGGER is required"},
        {{"archive", "show", "7"}, "the archive knows no logger with id 7; `qm471-cli archive list` shows them"},
        {{"archive", "show", "Cellar"}, "the archive knows no logger described as Cellar; "},
        {{"archive", "show", "1", "--from", "last june"}, "--from: takes a date or a date and time: 2026-06-01, "},
        {{"archive", "show", "1", "--to", "2026-02-30"}, "--to: takes a date or a date and time"},
        {{"archive", "show", "1", "--from", "2026-12-15", "--to", "2026-12-14T23:59"},
         "--from 2026-12-15 comes after --to 2026-12-14T23:59"},
        {{"archive", "export", "1", "--csv", "x.csv", "--from", "2026-12-15T00:00Z", "--to", "2026-12-14"},
         "--from 2026-12-15T00:00Z comes after --to 2026-12-14"},
        {{"archive", "export", "1"}, "--csv or --dat is required"},
        {{"archive", "export", "1", "--dat", "x.dat"}, "--dat requires --download"},
        {{"archive", "export", "1", "--csv", "x.csv", "--dat", "x.dat", "--download", "1"}, "--csv excludes --dat"},
        {{"archive", "export", "1", "--dat", "x.dat", "--download", "1", "--from", "2026-12-14"},
         "--from excludes --dat"},
        {{"archive", "export", "1", "--dat", "x.dat", "--download", "9"}, "download 9 is not in that logger's history"},
        {{"archive", "use"}, "give a LOCATION, --on or --off"},
        {{"archive", "use", "ftp://db/logs"}, "LOCATION: takes sqlite:PATH or postgresql://"},
        {{"archive", "use", "--on", "--off"}, "--on excludes --off"},
        {{"archive", "link", "1"}, "INTO is required"},
        {{"archive", "review"}, "it needs a LOGGER or --download"},
        {{"archive", "review", "1", "--download", "1"}, "--download names the file alone: no LOGGER, --from or --to"},
        {{"archive", "review", "--download", "9"}, "the archive holds no download 9"},
        {{"archive", "comment", "1", "--excursion", "1", "--reason", "door"}, "--action is required"},
        {{"archive", "sign", "1", "--meaning", "seen"}, "--meaning: seen not in {reviewed,approved,responsible}"},
        {{"archive", "sign", "1", "--yes"}, "--yes needs --meaning: a signature's meaning is never guessed"},
        {{"archive", "revoke", "4"}, "--reason is required"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ToolResult result = Cli(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind(std::string("qm471-cli: ") + c.line, 0), 0u) << result.err;
        EXPECT_TRUE(Has(result.err, "\nTry 'qm471-cli archive")) << result.err;
    }
    EXPECT_FALSE(QFileInfo::exists(Path("x.dat")) || QFileInfo::exists(Path("x.csv")));

    const ToolResult help = Cli({"archive", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *word : {"list", "show", "export", "import", "verify", "audit", "use", "link", "LOGGER names"})
        EXPECT_TRUE(Has(help.out, word)) << word;
    EXPECT_TRUE(Has(Cli({"download", "--help"}).out, "--no-archive")) << "download offers to skip the archive";
}

}  // namespace

// archive serve runs qm471-serve from the program's folder: its refusals are that program's, and
// the archive it serves is the chosen one, every request logged on its own line.
TEST_F(CliArchiveTest, ServeRunsTheWebServerOnTheChosenArchive) {
    const std::string server = std::string(QM471_EXE_FOLDER) + "qm471-serve";
    if (::link(server.c_str(), ProgramPath("qm471-serve").c_str()) != 0)
        std::filesystem::copy_file(server, ProgramPath("qm471-serve"));
    const ToolResult refused = Cli({"archive", "serve", "--listen", "0.0.0.0"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(Has(refused.err, "qm471-serve: --listen 0.0.0.0 lets other computers in")) << refused.err;

    Emu({"set-config", "description=Fridge <3>"});
    Download("served.dat");
    QProcess serve;
    serve.setReadChannel(QProcess::StandardError);
    serve.start(QString::fromStdString(ProgramPath("qm471-cli")), {"archive", "serve", "--port", "0"});
    ASSERT_TRUE(serve.waitForStarted());
    QByteArray log;
    QElapsedTimer timer;
    timer.start();
    while (!log.contains("/\n") && timer.elapsed() < 30000 && serve.state() == QProcess::Running)
        if (serve.waitForReadyRead(100)) log += serve.readAllStandardError();
    const qsizetype at = log.indexOf("http://127.0.0.1:");
    ASSERT_GE(at, 0) << log.toStdString();
    const quint16 port = log.mid(at + 17, log.indexOf('/', at + 17) - at - 17).toUShort();

    QProcess client;  // bash's /dev/tcp, as a browser's request
    client.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 && printf 'GET / HTTP/1.1\\r\\nHost: localhost\\r\\n"
                                 "Connection: close\\r\\n\\r\\n' >&3 && cat <&3")
                      .arg(port)});
    ASSERT_TRUE(client.waitForFinished(30000));
    const QString page = QString::fromUtf8(client.readAllStandardOutput());
    EXPECT_TRUE(page.startsWith(QStringLiteral("HTTP/1.1 200 "))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(">Fridge &lt;3&gt;</a>"))) << page.toStdString();
    timer.restart();
    while (!log.contains(" GET / 200 ") && timer.elapsed() < 10000)
        if (serve.waitForReadyRead(100)) log += serve.readAllStandardError();
    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(10000));
    log += serve.readAllStandardError();
    EXPECT_EQ(log.count(" GET / 200 "), 1) << log.toStdString();

    // A user added from standard input, then asked for: the log names the user, never the password.
    const QString passwords = Path("web-users");
    QProcess add;
    add.start(QString::fromStdString(ProgramPath("qm471-serve")), {"--passwords", passwords, "--add-user", "bob"});
    add.write("s3cret pass\n");
    add.closeWriteChannel();
    ASSERT_TRUE(add.waitForFinished(30000));
    EXPECT_EQ(add.exitCode(), 0) << add.readAllStandardError().toStdString();
    QFile users(passwords);
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    const QByteArray line = users.readAll();
    EXPECT_TRUE(line.startsWith("bob:$argon2id$")) << line.toStdString();
    EXPECT_FALSE(line.contains("s3cret"));
    QProcess guarded;
    guarded.setReadChannel(QProcess::StandardError);
    guarded.start(QString::fromStdString(ProgramPath("qm471-cli")),
                  {"archive", "serve", "--port", "0", "--passwords", passwords});
    ASSERT_TRUE(guarded.waitForStarted());
    log.clear();
    timer.restart();
    while (!log.contains("/\n") && timer.elapsed() < 30000 && guarded.state() == QProcess::Running)
        if (guarded.waitForReadyRead(100)) log += guarded.readAllStandardError();
    const qsizetype guardedAt = log.indexOf("http://127.0.0.1:");
    ASSERT_GE(guardedAt, 0) << log.toStdString();
    const QByteArray guardedPort = log.mid(guardedAt + 17, log.indexOf('/', guardedAt + 17) - guardedAt - 17);
    for (const QByteArray &authorization :
         {QByteArray(), "Authorization: Basic " + QByteArray("bob:s3cret pass").toBase64() + "\r\n"}) {
        QProcess asking;
        asking.start(
            QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 && printf 'GET / HTTP/1.1\\r\\nHost: "
                            "localhost\\r\\n%2Connection: close\\r\\n\\r\\n' >&3 && cat <&3")
                 .arg(QString::fromLatin1(guardedPort), QString::fromLatin1(authorization).replace("\r\n", "\\r\\n"))});
        ASSERT_TRUE(asking.waitForFinished(30000));
        EXPECT_TRUE(
            asking.readAllStandardOutput().startsWith(authorization.isEmpty() ? "HTTP/1.1 401 " : "HTTP/1.1 200 "));
    }
    timer.restart();
    while (!log.contains(" bob GET / 200 ") && timer.elapsed() < 10000)
        if (guarded.waitForReadyRead(100)) log += guarded.readAllStandardError();
    guarded.terminate();
    ASSERT_TRUE(guarded.waitForFinished(10000));
    log += guarded.readAllStandardError();
    EXPECT_TRUE(log.contains(" - GET / 401 ")) << log.toStdString();
    EXPECT_TRUE(log.contains(" bob GET / 200 ")) << log.toStdString();
    EXPECT_FALSE(log.contains("s3cret") || log.contains(QByteArray("bob:s3cret pass").toBase64()));
}
