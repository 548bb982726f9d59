// SPDX-License-Identifier: MIT
// Every kind of library problem, worded: the English sentence the command line and the logs give,
// the window's English (which must be the same sentence), and the window's French, each with its
// details in place; and the kind's stable name scripts read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/LibraryReasonText.h"
#include "platform/Language.h"
#include "platform/StringTable.h"

namespace {

// A status and what must come out of it: the name for scripts and the two sentences. `english` is
// a std::string because one row joins its text from pieces; `french` is UTF-8 and is converted
// when compared.
struct Case {
    LibraryStatus status;
    const char *name;
    std::string english;
    const char *french;
};

// Stands before the table because objects in one file are initialised in order, and the row for
// missing 32-bit support copies this text. The French sentence of that row writes the command out
// in full.
const std::string kWine32 = "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install wine32:i386";

// The braces hold the kind, its subject (mostly a path), a further detail, a number and the log of
// wine's messages. What the number means depends on the kind: 64 is the DLL's bits, 12 an
// operation, 180 seconds, 3 an exit status. {kPrefixNotMade, "/tmp/p", {}, 3, "/run/w.log"} thus
// has no detail and yields "/tmp/p (exit status 3)". InCall takes the operation's name instead,
// and a number that is an exception code, seconds or an exit status. The order of rows is free,
// since coverage is checked by kind.
const Case kCases[] = {
    {{LibraryProblem::kNotAFullPath, "RH_Temp.so"}, "not-a-full-path",
     "the logger library is loaded only by its full path, not \"RH_Temp.so\"",
     "la biblioth\u00E8que de l'enregistreur n'est charg\u00E9e que par son chemin complet, pas \u00AB RH_Temp.so \u00BB"},
    {{LibraryProblem::kLibraryMissing, "/opt/a.so"}, "library-missing", "the logger library /opt/a.so does not exist",
     "la biblioth\u00E8que de l'enregistreur /opt/a.so n'existe pas"},
    {{LibraryProblem::kNotAFile, "/opt/a.so"}, "not-a-file", "the logger library /opt/a.so is not a regular file",
     "la biblioth\u00E8que de l'enregistreur /opt/a.so n'est pas un fichier ordinaire"},
    {{LibraryProblem::kCannotRead, "/opt/a.so", "Permission denied"}, "cannot-read",
     "cannot read the logger library /opt/a.so (Permission denied)",
     "impossible de lire la biblioth\u00E8que de l'enregistreur /opt/a.so (Permission denied)"},
    {{LibraryProblem::kCannotLoad, "/opt/a.so", "/opt/a.so: invalid ELF header"}, "cannot-load",
     "cannot load the logger library /opt/a.so (/opt/a.so: invalid ELF header)",
     "impossible de charger la biblioth\u00E8que de l'enregistreur /opt/a.so (/opt/a.so: invalid ELF header)"},
    {{LibraryProblem::kNotAValidDll, "/opt/a.dll", {}, 64}, "not-a-valid-dll",
     "cannot load /opt/a.dll: it is not a valid 64-bit Windows DLL (Windows error 193: damaged, or built for another "
     "architecture)",
     "impossible de charger /opt/a.dll : ce n'est pas une DLL Windows 64 bits valide (erreur Windows 193 : "
     "endommag\u00E9e, ou faite pour une autre architecture)"},
    {{LibraryProblem::kDllForOtherProcessor, "/opt/a.dll"}, "dll-for-another-processor",
     "the logger library /opt/a.dll is a Windows DLL for another processor, which wine cannot load on this PC",
     "la biblioth\u00E8que de l'enregistreur /opt/a.dll est une DLL Windows pour un autre processeur, que wine ne "
     "peut pas charger sur ce PC"},
    {{LibraryProblem::kNotADeviceLibrary, "/usr/lib/libz.so.1"}, "not-a-device-library",
     "the logger library /usr/lib/libz.so.1 is not a device library: it offers none of the logger's ten operations",
     "la biblioth\u00E8que /usr/lib/libz.so.1 n'est pas une biblioth\u00E8que d'enregistreur : elle n'offre aucune "
     "des dix op\u00E9rations de l'enregistreur"},
    {{LibraryProblem::kOperationMissing, "/opt/a.dll", {}, 12}, "operation-missing",
     "the logger library /opt/a.dll is not a device library: it lacks operation 12 (LoggerStartErase)",
     "la biblioth\u00E8que /opt/a.dll n'est pas une biblioth\u00E8que d'enregistreur : il lui manque "
     "l'op\u00E9ration 12 (LoggerStartErase)"},
    {{LibraryProblem::kBridgeUnusable, "/usr/lib/qm471/libRH_Temp_wine.so", "undefined symbol: RH_Temp_WineBridge_Status"},
     "wine-bridge-unusable",
     "the wine bridge library /usr/lib/qm471/libRH_Temp_wine.so, which runs a Windows DLL, cannot be used (undefined "
     "symbol: RH_Temp_WineBridge_Status)",
     "la biblioth\u00E8que de passerelle wine /usr/lib/qm471/libRH_Temp_wine.so, qui ex\u00E9cute une DLL Windows, "
     "est inutilisable (undefined symbol: RH_Temp_WineBridge_Status)"},
    {{LibraryProblem::kWineMissing, "/opt/a.dll", "sudo apt install wine64"}, "wine-missing",
     "the logger library /opt/a.dll is a Windows DLL and needs wine, which is not installed; install it with: sudo apt "
     "install wine64",
     "la biblioth\u00E8que de l'enregistreur /opt/a.dll est une DLL Windows et demande wine, qui n'est pas "
     "install\u00E9 ; installez-le avec : sudo apt install wine64"},
    {{LibraryProblem::kWine32Missing, "/usr/lib/qm471/qm471-dllhost-x86.exe", "/usr/bin/wine", 0, "/run/w.log"},
     "wine-32-bit-missing",
     "/usr/bin/wine cannot run the 32-bit host program /usr/lib/qm471/qm471-dllhost-x86.exe (exit status 0): this "
     "wine has no 32-bit support, which a 32-bit DLL needs: " + kWine32 + "; wine's messages are in /run/w.log",
     "/usr/bin/wine ne peut pas ex\u00E9cuter le programme h\u00F4te 32 bits /usr/lib/qm471/qm471-dllhost-x86.exe "
     "(code de sortie 0) : ce wine ne g\u00E8re pas le 32 bits, dont une DLL 32 bits a besoin : sudo dpkg "
     "--add-architecture i386 && sudo apt update && sudo apt install wine32:i386 ; les messages de wine sont dans "
     "/run/w.log"},
    {{LibraryProblem::kPrefixOtherUser, "/tmp/p"}, "wine-prefix-of-another-user",
     "the wine prefix /tmp/p belongs to another user; set WINEPREFIX to a folder of your own",
     "le pr\u00E9fixe wine /tmp/p appartient \u00E0 un autre utilisateur ; donnez \u00E0 WINEPREFIX un dossier \u00E0 "
     "vous"},
    {{LibraryProblem::kPrefixUnusable, "/tmp/p", "Not a directory"}, "wine-prefix-unusable",
     "the wine prefix /tmp/p cannot be used: Not a directory", "le pr\u00E9fixe wine /tmp/p est inutilisable : Not a directory"},
    {{LibraryProblem::kPrefixNotMade, "/tmp/p", {}, 3, "/run/w.log"}, "wine-prefix-not-made",
     "wine could not make its prefix /tmp/p (exit status 3); wine's messages are in /run/w.log",
     "wine n'a pas pu cr\u00E9er son pr\u00E9fixe /tmp/p (code de sortie 3) ; les messages de wine sont dans /run/w.log"},
    {{LibraryProblem::kStartTimedOut, "/opt/a.dll", {}, 180, "/run/w.log"}, "start-timed-out",
     "wine did not start the logger library /opt/a.dll within 180 s; wine's messages are in /run/w.log",
     "wine n'a pas d\u00E9marr\u00E9 la biblioth\u00E8que de l'enregistreur /opt/a.dll en 180 s ; les messages de "
     "wine sont dans /run/w.log"},
    {{LibraryProblem::kHostEnded, "/usr/lib/qm471/qm471-dllhost-x64.exe", {}, 2, "/run/w.log"}, "host-ended",
     "wine could not run the host program /usr/lib/qm471/qm471-dllhost-x64.exe (exit status 2); wine's messages are in "
     "/run/w.log",
     "wine n'a pas pu ex\u00E9cuter le programme h\u00F4te /usr/lib/qm471/qm471-dllhost-x64.exe (code de sortie 2) ; "
     "les messages de wine sont dans /run/w.log"},
    {{LibraryProblem::kHostMisunderstood, "/opt/a.dll", {}, 0, "/run/w.log"}, "host-misunderstood",
     "the host program did not answer as expected while loading /opt/a.dll; wine's messages are in /run/w.log",
     "le programme h\u00F4te n'a pas r\u00E9pondu comme pr\u00E9vu en chargeant /opt/a.dll ; les messages de wine "
     "sont dans /run/w.log"},
    {{LibraryProblem::kCannotStart, "/usr/bin/wine64", "Permission denied"}, "cannot-start",
     "cannot start /usr/bin/wine64: Permission denied", "impossible de d\u00E9marrer /usr/bin/wine64 : Permission denied"},
    {LibraryStatus::InCall(LibraryProblem::kCrashed, "LoggerOpen", 0xC0000005), "crashed",
     "the Windows logger library crashed in LoggerOpen with exception 0xc0000005 (access violation); it will be "
     "started again, and the logger must be opened anew",
     "la biblioth\u00E8que Windows de l'enregistreur a plant\u00E9 dans LoggerOpen avec l'exception 0xc0000005 "
     "(violation d'acc\u00E8s) ; elle sera red\u00E9marr\u00E9e, et l'enregistreur devra \u00EAtre ouvert \u00E0 "
     "nouveau"},
    {LibraryStatus::InCall(LibraryProblem::kCallTimedOut, "LoggerReadRecords", 30), "call-timed-out",
     "the Windows logger library did not answer LoggerReadRecords within 30 s; it is stopped and will be started again",
     "la biblioth\u00E8que Windows de l'enregistreur n'a pas r\u00E9pondu \u00E0 LoggerReadRecords en 30 s ; elle est "
     "arr\u00EAt\u00E9e et sera red\u00E9marr\u00E9e"},
    {LibraryStatus::InCall(LibraryProblem::kStoppedInCall, "LoggerClose", 137), "stopped-in-call",
     "the Windows logger library stopped during LoggerClose (exit status 137); it will be started again, and the "
     "logger must be opened anew",
     "la biblioth\u00E8que Windows de l'enregistreur s'est arr\u00EAt\u00E9e pendant LoggerClose (code de sortie "
     "137) ; elle sera red\u00E9marr\u00E9e, et l'enregistreur devra \u00EAtre ouvert \u00E0 nouveau"},
    {LibraryStatus::InCall(LibraryProblem::kWrongSignature, "LoggerReadConfig"), "wrong-signature",
     "the Windows logger library's LoggerReadConfig takes other arguments than the logger's operation (it removed a "
     "number of bytes from the stack that fits neither cdecl nor stdcall): not a device library of this logger",
     "la fonction LoggerReadConfig de la biblioth\u00E8que Windows de l'enregistreur prend d'autres arguments que "
     "l'op\u00E9ration de l'enregistreur (elle a retir\u00E9 de la pile un nombre d'octets qui ne convient ni \u00E0 "
     "cdecl ni \u00E0 stdcall) : ce n'est pas une biblioth\u00E8que de cet enregistreur"},
};

// Lets a test ask for a reason in a given language without leaving that language set for the tests
// that follow.
class LibraryReasonWording : public testing::Test {
protected:
    // The interface language is shared by the whole process; setting it back here, not at the end
    // of a test, also covers a test that an ASSERT cut short.
    void TearDown() override { SetInterfaceLanguage(kLanguageEnglishUK); }
    // The language stays set after the call, so a test names the language each time rather than
    // relying on the last one.
    static QString InLanguage(int language, const LibraryStatus &status) {
        SetInterfaceLanguage(language);
        return LibraryReasonText(status);
    }
};

// Goes through the table row by row, noting each kind and name it meets, then uses the noted kinds
// to prove that none was left out. A new kind therefore needs a row here with its name and both
// sentences.
TEST_F(LibraryReasonWording, EveryKindIsWordedInEnglishOnceAndInFrenchWithItsDetails) {
    std::set<LibraryProblem> covered;
    std::set<std::string> names;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        covered.insert(c.status.problem);
        // Compared as std::string, because comparing two char pointers would test their addresses
        // and not the text.
        EXPECT_EQ(LibraryProblemName(c.status.problem), std::string(c.name));
        // insert() gives false when the name is already in the set, so two kinds sharing a name
        // fail here, on the later row.
        EXPECT_TRUE(names.insert(c.name).second) << "each kind its own name";
        // From the second row on, the window's language is still French from the row before, so
        // this also shows that the command line's sentence does not follow the window's language.
        EXPECT_EQ(EnglishReason(c.status), c.english);
        // The window's English table says exactly what the command line says.
        EXPECT_EQ(InLanguage(kLanguageEnglishUK, c.status).toStdString(), c.english);
        const QString french = InLanguage(kLanguageFrench, c.status);
        EXPECT_EQ(french, QString::fromUtf8(c.french));
        // Guards the table itself: an English sentence copied into both the French texts and this
        // row would pass the comparison above, but not this one.
        EXPECT_NE(french.toStdString(), c.english);
    }
    // Kinds are numbered from 1 without gaps up to kLastLibraryProblem; 0 is no problem and is
    // checked below. A kind added at the end without a row fails with its number in the message.
    for (int32_t kind = 1; kind <= kLastLibraryProblem; ++kind)
        EXPECT_TRUE(covered.count(static_cast<LibraryProblem>(kind))) << "kind " << kind << " has no case here";
    // A default status holds no problem and must give an empty text, not a sentence with blanks in
    // it; its name is still a word, "none".
    EXPECT_TRUE(EnglishReason({}).empty());
    EXPECT_TRUE(InLanguage(kLanguageFrench, {}).isEmpty());
    EXPECT_STREQ(LibraryProblemName(LibraryProblem::kNone), "none");
}

// A path is put in as it is, even one that looks like a placeholder.
TEST_F(LibraryReasonWording, APathHoldingPercentSignsStaysAsItIs) {
    // Filling in the details one after another would go wrong here: once the path is in place, the
    // next step would find the path's own %1 and put "Permission denied" there. The expected
    // sentence has both signs untouched and the reason only in the parentheses.
    const LibraryStatus status(LibraryProblem::kCannotRead, "/home/ann/%1 %2/a.so", "Permission denied");
    EXPECT_EQ(InLanguage(kLanguageFrench, status),
              QStringLiteral("impossible de lire la biblioth\u00E8que de l'enregistreur /home/ann/%1 %2/a.so "
                             "(Permission denied)"));
    // The window's English goes through the text table as the French does, so it is held to the
    // same rule by comparing it with the command line's sentence.
    EXPECT_EQ(InLanguage(kLanguageEnglishUK, status).toStdString(), EnglishReason(status));
}

// Each exception Windows names is named in both languages, in the window's English as in the
// command line's; one the table does not know is given by its code alone.
TEST_F(LibraryReasonWording, EveryKnownExceptionIsNamedInBothLanguages) {
    // The order does not matter, as each code is looked up by its value.
    const uint32_t codes[] = {0xC0000005, 0xC0000006, 0xC000001D, 0xC0000025, 0xC000008C,
                              0xC000008E, 0xC0000094, 0xC0000095, 0xC0000096, 0xC00000FD,
                              0xC0000374, 0xC0000409, 0x80000002, 0x80000003, 0xE06D7363};
    // Ties the list to the size of the program's table: a code added there and not here stops the
    // compilation, so no known exception goes untested.
    static_assert(std::size(codes) == kKnownExceptions);
    std::set<std::string> frenchNames;
    for (const uint32_t code : codes) {
        SCOPED_TRACE(ExceptionCodeText(code));
        const LibraryStatus crash = LibraryStatus::InCall(LibraryProblem::kCrashed, "LoggerOpen", code);
        // Ends the test when the code is not in the table, since without a name there would be no
        // parentheses for the steps below to read.
        ASSERT_GE(KnownExceptionIndex(code), 0);
        // The code followed by " (" shows that a name comes after it; the next line holds the
        // window's English to the same sentence, name included.
        EXPECT_NE(EnglishReason(crash).find(ExceptionCodeText(code) + " ("), std::string::npos) << EnglishReason(crash);
        EXPECT_EQ(InLanguage(kLanguageEnglishUK, crash).toStdString(), EnglishReason(crash));
        const QString french = InLanguage(kLanguageFrench, crash);
        // Looks for the code together with its parenthesis, so that one standing earlier in the
        // sentence could not be taken for the name's.
        const qsizetype open = french.indexOf(QString::fromStdString(ExceptionCodeText(code)) + QStringLiteral(" ("));
        ASSERT_GE(open, 0) << french.toStdString();
        // Cuts the name out from the code onwards: of "0xc0000005 (violation d'accès) ; elle
        // sera…" the first section drops everything through the opening parenthesis, and the
        // second keeps what stands before the closing one, "violation d'accès".
        const QString name = french.mid(open).section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        EXPECT_FALSE(name.isEmpty());
        // A name left in English in the French table would be found in the English sentence, so it
        // must be absent from it.
        EXPECT_EQ(EnglishReason(crash).find(name.toStdString()), std::string::npos) << "a French name: " << name.toStdString();
        frenchNames.insert(name.toStdString());
    }
    // The set keeps equal names once, so two codes with the same French name would make it smaller
    // than the list.
    EXPECT_EQ(frenchNames.size(), std::size(codes)) << "each its own name";
    // A code outside the table still makes a whole sentence. The semicolon straight after the
    // code, with a space before it in French, proves that no empty parentheses are left behind.
    const LibraryStatus unknown = LibraryStatus::InCall(LibraryProblem::kCrashed, "LoggerOpen", 0xC0001234);
    EXPECT_NE(EnglishReason(unknown).find("exception 0xc0001234;"), std::string::npos) << EnglishReason(unknown);
    EXPECT_TRUE(InLanguage(kLanguageFrench, unknown).contains(QStringLiteral("l'exception 0xc0001234 ;")));
}

}  // namespace
