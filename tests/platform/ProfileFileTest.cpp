// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>

#include "platform/ProfileFile.h"

using namespace std::string_literals;

namespace {

// Tests the settings file code at two levels. ProfileUpdate, ProfileLookup and ProfileValueToInt
// work on text in memory, so their cases are plain tables; the GetPrivateProfileInt and
// WritePrivateProfileString tests go through real files in temporary folders. Read and Write move
// raw bytes with no text translation, so line breaks and encodings can be compared exactly, and
// Read gives "<missing>" for a file it cannot open.
std::string Read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>"s;
}

// Replaces the whole file. The assertion leaves only this helper when the open fails, so the
// calling test carries on with its own checks.
void Write(const QString &path, const std::string &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
}

// UTF-16LE bytes of ASCII-and-beyond text, byte-order mark first.
std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Low byte first: U+2603 becomes 03 26. A character beyond 16 bits is already two units in
        // the view and gives four bytes.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Each case gives the whole file before and after, so an unwanted change to any other byte fails
// too.
TEST(ProfileUpdate, EditsOnlyTheKeyItIsGiven) {
    struct Case {
        const char *name;
        std::string before;
        QString section, key;
        // nullopt asks for the key to be removed, which differs from storing an empty value.
        std::optional<QString> value;
        std::string after;
    };
    // Added lines follow the file's breaks: the "\n" files gain "\n" lines, while the empty file
    // gets "\r\n". When the last line has no break, adding a key supplies it first, so
    // "[A]\r\nk=v" plus n=1 becomes "[A]\r\nk=v\r\nn=1\r\n". A replaced key takes the caller's
    // spelling, while the section header keeps its own.
    const Case cases[] = {
        {"creates section and key in an empty file", "", "LanguageType", "LoggerLanguage", "0",
         "[LanguageType]\r\nLoggerLanguage=0\r\n"},
        {"replaces a value, names compare without case", "[languagetype]\r\nloggerlanguage=1\r\nOther=x\r\n",
         "LanguageType", "LoggerLanguage", "0", "[languagetype]\r\nLoggerLanguage=0\r\nOther=x\r\n"},
        {"no value removes the key", "[LanguageType]\r\nLoggerLanguage=1\r\nreportLanguage=1\r\n", "LanguageType",
         "LoggerLanguage", std::nullopt, "[LanguageType]\r\nreportLanguage=1\r\n"},
        {"removing a missing key changes nothing", "; note\n[A]\nk=v\n", "LanguageType", "LoggerLanguage",
         std::nullopt, "; note\n[A]\nk=v\n"},
        {"a new key goes at the end of its section, before blank lines", "[A]\nk=v\n\n[B]\nj=w\n", "A", "n", "1",
         "[A]\nk=v\nn=1\n\n[B]\nj=w\n"},
        {"a new section goes at the end, other lines untouched", "[B]\n  j = w  \n; comment\n", "A", "n", "1",
         "[B]\n  j = w  \n; comment\n[A]\nn=1\n"},
        {"the same key in another section is not touched", "[B]\nLoggerLanguage=7\n[LanguageType]\n", "LanguageType",
         "LoggerLanguage", "1", "[B]\nLoggerLanguage=7\n[LanguageType]\nLoggerLanguage=1\n"},
        {"every line keeps its own line break", "[A]\r\nk=v\nj=w\r\n", "A", "k", "2", "[A]\r\nk=2\nj=w\r\n"},
        {"a last line without a break keeps having none", "[A]\r\nk=v", "A", "k", "2", "[A]\r\nk=2"},
        {"a key after a last line without a break", "[A]\r\nk=v", "A", "n", "1", "[A]\r\nk=v\r\nn=1\r\n"},
        {"Windows-1252 bytes stay as they were", "[Chart]\r\nTitre=Temp\xE9rature \x80\r\n[LanguageType]\r\nLoggerLanguage=1\r\n",
         "LanguageType", "LoggerLanguage", "0",
         "[Chart]\r\nTitre=Temp\xE9rature \x80\r\n[LanguageType]\r\nLoggerLanguage=0\r\n"},
        {"random bytes stay as they were", "\x00\xFF\xFE\x80[\n\x9D=\xC3\r\r\n\xE2\x28\xA1"s, "LanguageType",
         "LoggerLanguage", "0", "\x00\xFF\xFE\x80[\n\x9D=\xC3\r\r\n\xE2\x28\xA1\r\n[LanguageType]\r\nLoggerLanguage=0\r\n"s},
        {"a UTF-8 byte-order mark stays and the first line is still a section",
         "\xEF\xBB\xBF[LanguageType]\r\nLoggerLanguage=1\r\n", "LanguageType", "LoggerLanguage", "0",
         "\xEF\xBB\xBF[LanguageType]\r\nLoggerLanguage=0\r\n"},
        {"a file holding only the mark", "\xEF\xBB\xBF", "LanguageType", "LoggerLanguage", "0",
         "\xEF\xBB\xBF[LanguageType]\r\nLoggerLanguage=0\r\n"},
        {"UTF-16LE is written in UTF-16LE", Utf16Le(u"[Chart]\r\nTitre=Temp\u00E9rature \u2603\r\n[LanguageType]\r\nLoggerLanguage=1\r\n"),
         "LanguageType", "LoggerLanguage", "0",
         Utf16Le(u"[Chart]\r\nTitre=Temp\u00E9rature \u2603\r\n[LanguageType]\r\nLoggerLanguage=0\r\n")},
        {"a new UTF-16LE section", Utf16Le(u"; \U0001F600\r\n"), "LanguageType", "LoggerLanguage", "0",
         Utf16Le(u"; \U0001F600\r\n[LanguageType]\r\nLoggerLanguage=0\r\n")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ProfileUpdate(c.before, c.section, c.key, c.value), c.after) << c.name;
    }
}

// Three answers are told apart here: a value with its surrounding spaces cut, an empty value for a
// key with nothing after "=", and nullopt when the section or key is absent.
TEST(ProfileLookup, FindsTrimmedValuesInTheirSectionOnly) {
    const std::string content = "[B]\nkey=other\n[LanguageType]\r\n  LoggerLanguage =  1 \r\nempty=\r\n";
    EXPECT_EQ(ProfileLookup(content, "languagetype", "LOGGERLANGUAGE"), QStringLiteral("1"));
    EXPECT_EQ(ProfileLookup(content, "LanguageType", "empty"), QString());
    // The key exists, but under [B], so a search that ran across section headers would wrongly
    // find it.
    EXPECT_EQ(ProfileLookup(content, "LanguageType", "key"), std::nullopt);
    EXPECT_EQ(ProfileLookup(content, "Missing", "key"), std::nullopt);

    // A byte-order mark must not hide the section header that follows it on the first line.
    EXPECT_EQ(ProfileLookup("\xEF\xBB\xBF[LanguageType]\nLoggerLanguage=1\n", "LanguageType", "LoggerLanguage"),
              QStringLiteral("1"));
    EXPECT_EQ(ProfileLookup(Utf16Le(u"[LanguageType]\r\nLoggerLanguage=1\r\n"), "LanguageType", "LoggerLanguage"),
              QStringLiteral("1"));
    // The header holds bytes that are not valid UTF-8; it still counts as a section of its own, so
    // the key below it does not belong to LanguageType.
    EXPECT_EQ(ProfileLookup("[\xC9t\xE9]\nLoggerLanguage=1\n", "LanguageType", "LoggerLanguage"), std::nullopt);
}

// Leading spaces are skipped and reading stops at the first character that is no digit, so "7abc"
// gives 7. With no digits at all, as in "abc" or a lone "-", the result is 0.
TEST(ProfileValueToInt, TakesSignAndLeadingDigits) {
    const std::pair<const char *, int> cases[] = {
        {"0", 0}, {"1", 1}, {"-1", -1}, {"  +12", 12}, {"7abc", 7}, {"abc", 0}, {"2", 2}, {"-", 0},
    };
    for (const auto &[text, value] : cases) EXPECT_EQ(ProfileValueToInt(QString::fromLatin1(text)), value) << text;
}

TEST(ProfileFile, WritesCreateTheFileAndReadsFallBackToTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Setup.ini"));

    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 5, path), 5);  // no file
    // Removing a key from a file that does not exist counts as success, since there is nothing
    // left to do.
    EXPECT_TRUE(WritePrivateProfileString("LanguageType", "LoggerLanguage", std::nullopt, path));
    EXPECT_FALSE(QFile::exists(path)) << "removing a key must not create the file";

    EXPECT_TRUE(WritePrivateProfileString("LanguageType", "LoggerLanguage", QStringLiteral("-1"), path));
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 5, path), -1);
    // The file and section now exist, but a missing key still gives the default.
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "reportLanguage", 5, path), 5);

    Write(path, "[LanguageType]\nLoggerLanguage=\n");
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 5, path), 5) << "an empty value reads as default";
}

// The bytes on disk, whatever they are, survive a read and a rewrite of the language keys.
TEST(ProfileFile, KeepsEveryOtherByteOfAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Setup.ini"));
    // Each pair is the file before and after. The first has a UTF-8 mark yet holds a byte that is
    // not valid UTF-8, so decoding and encoding it again would lose that byte.
    const std::string files[][2] = {
        {"\xEF\xBB\xBF[Chart]\r\nColour=Rouge fonc\xE9\r\n[LanguageType]\r\nLoggerLanguage=1\r\nextra=yes\r\n",
         "\xEF\xBB\xBF[Chart]\r\nColour=Rouge fonc\xE9\r\n[LanguageType]\r\nLoggerLanguage=0\r\nextra=yes\r\n"},
        {Utf16Le(u"[LanguageType]\r\nLoggerLanguage=1\r\n[Chart]\r\nColour=\u00E9\r\n"),
         Utf16Le(u"[LanguageType]\r\nLoggerLanguage=0\r\n[Chart]\r\nColour=\u00E9\r\n")},
    };
    for (const auto &[before, after] : files) {
        Write(path, before);
        // The default is 5, so getting 1 proves the value was really found in this encoding.
        EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 5, path), 1);
        EXPECT_TRUE(WritePrivateProfileString("LanguageType", "LoggerLanguage", QStringLiteral("0"), path));
        EXPECT_EQ(Read(path), after);
    }
}

// The writer does not create a missing parent folder: it returns false, and a read of the same
// path gives the default.
TEST(ProfileFile, ReportsAFileThatCannotBeWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-such-folder/Setup.ini"));
    EXPECT_FALSE(WritePrivateProfileString("LanguageType", "LoggerLanguage", QStringLiteral("0"), path));
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 0, path), 0);
}

// A settings file too large to be one is not read, not rewritten, and said so once, not taken
// silently for a missing one.
TEST(ProfileFile, AFileTooLargeIsLeftAsItIsAndSaidOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Setup.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line(1023, 'x');
        // Each line is 1023 bytes plus its break, 1024 in all, so 17 * 1024 lines make 17 MiB,
        // just past the 16 MiB limit. The valid key comes after them, and the inner scope closes
        // the file before its size is taken.
        for (int k = 0; k < 17 * 1024; ++k) file.write(line + '\n');
        file.write("[LanguageType]\nLoggerLanguage=1\n");
    }
    const qint64 size = QFileInfo(path).size();
    testing::internal::CaptureStderr();
    // The file stores 1, so the default 0 shows that its content was not used.
    EXPECT_EQ(GetPrivateProfileInt("LanguageType", "LoggerLanguage", 0, path), 0);
    EXPECT_FALSE(WritePrivateProfileString("LanguageType", "LoggerLanguage", QStringLiteral("0"), path));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.toStdString() + ": not read (larger than 16 MiB, not a settings file)"), std::string::npos)
        << said;
    // One line break in the captured text means one message for the read and the write together.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(QFileInfo(path).size(), size);
}

// A FIFO or a folder named like the file is never opened for a blocking read nor replaced: it
// reads as missing and every write fails. The FIFO case runs in a child that an alarm ends if the
// read blocks.
TEST(ProfileFile, FifoOrFolderOfThatNameIsUnusable) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo/Setup.ini"));
    const QString folder = dir.filePath(QStringLiteral("folder/Setup.ini"));
    // This makes Setup.ini itself a folder, while the FIFO below needs only its parent to exist.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("fifo"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

    for (const QString &path : {fifo, folder}) {
        // If the read blocks, the alarm's signal ends the child, which is not an exit with code 0,
        // so the test fails instead of hanging. The FIFO has no writer, so an ordinary blocking
        // open for reading would wait for one.
        EXPECT_EXIT(
            {
                ::alarm(10);
                const bool unusable = GetPrivateProfileInt("LanguageType", "LoggerLanguage", 5, path) == 5 &&
                                      !WritePrivateProfileString("LanguageType", "LoggerLanguage", "1", path);
                std::_Exit(unusable ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << path.toStdString();
    }
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The System filter is needed for a FIFO to be listed, and Hidden would show a leftover
    // temporary whose name starts with a dot. Setup.ini alone means the failed write left nothing
    // behind.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("fifo"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Setup.ini")});
}

}  // namespace
