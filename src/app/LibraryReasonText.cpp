// SPDX-License-Identifier: MIT
#include "app/LibraryReasonText.h"

#include <QStringList>

#include "platform/StringTable.h"

namespace {

// Reads the bytes as UTF-8, as fromStdString does, so paths and messages with accents survive.
QString Of(const std::string &text) { return QString::fromStdString(text); }

// "0xc0000005 (access violation)", the name in the interface language where the code is known.
QString ExceptionText(uint32_t code) {
    // The hex form is made first because it is also the whole answer when no name can be added.
    const QString hex = Of(ExceptionCodeText(code));
    const int known = KnownExceptionIndex(code);
    // All names share one table entry, split at '|', and are picked by position. Each language
    // must therefore list them in the order of KnownExceptionIndex, or a code gets another
    // exception's name.
    const QStringList names = Text(TextId::kExceptionNames).split(QLatin1Char('|'));
    // Covers both an unknown code (negative index) and a list shorter than the index, which would
    // otherwise be read past its end.
    if (known < 0 || known >= names.size()) return hex;
    return hex + QStringLiteral(" (") + names[known] + QLatin1Char(')');
}

}  // namespace

QString LibraryReasonText(const LibraryStatus &s) {
    const QString file = Of(s.file), detail = Of(s.detail), operation = Of(s.operation), log = Of(s.log);
    const QString number = QString::number(s.number);
    // One pass of arg() each: a path that holds "%1" stays as it is.
    switch (s.problem) {
        case LibraryProblem::kNone: return {};
        case LibraryProblem::kNotAFullPath: return Text(TextId::kReasonNotAFullPath).arg(file);
        case LibraryProblem::kLibraryMissing: return Text(TextId::kReasonLibraryMissing).arg(file);
        case LibraryProblem::kNotAFile: return Text(TextId::kReasonNotAFile).arg(file);
        case LibraryProblem::kCannotRead: return Text(TextId::kReasonCannotRead).arg(file, detail);
        case LibraryProblem::kCannotLoad: return Text(TextId::kReasonCannotLoad).arg(file, detail);
        case LibraryProblem::kNotAValidDll: return Text(TextId::kReasonNotAValidDll).arg(file, number);
        case LibraryProblem::kDllForOtherProcessor: return Text(TextId::kReasonDllForOtherProcessor).arg(file);
        case LibraryProblem::kNotADeviceLibrary: return Text(TextId::kReasonNotADeviceLibrary).arg(file);
        case LibraryProblem::kOperationMissing: {
            const char *name = OperationName(static_cast<unsigned>(s.number));
            // A number without a known operation gives a null name, shown as "?".
            return Text(TextId::kReasonOperationMissing)
                .arg(file, number, name ? QString::fromLatin1(name) : QStringLiteral("?"));
        }
        case LibraryProblem::kBridgeUnusable: return Text(TextId::kReasonBridgeUnusable).arg(file, detail);
        case LibraryProblem::kWineMissing: return Text(TextId::kReasonWineMissing).arg(file, detail);
        case LibraryProblem::kWine32Missing:
            // Here detail comes first and file second, unlike the other cases that take both.
            return Text(TextId::kReasonWine32Missing).arg(detail, file, number, QString::fromLatin1(kWine32Install), log);
        case LibraryProblem::kPrefixOtherUser: return Text(TextId::kReasonPrefixOtherUser).arg(file);
        case LibraryProblem::kPrefixUnusable: return Text(TextId::kReasonPrefixUnusable).arg(file, detail);
        case LibraryProblem::kPrefixNotMade: return Text(TextId::kReasonPrefixNotMade).arg(file, number, log);
        case LibraryProblem::kStartTimedOut: return Text(TextId::kReasonStartTimedOut).arg(file, number, log);
        case LibraryProblem::kHostEnded: return Text(TextId::kReasonHostEnded).arg(file, number, log);
        case LibraryProblem::kHostMisunderstood: return Text(TextId::kReasonHostMisunderstood).arg(file, log);
        case LibraryProblem::kCannotStart: return Text(TextId::kReasonCannotStart).arg(file, detail);
        case LibraryProblem::kCrashed:
            // The cast wraps a negative number to its unsigned code: -1073741819 becomes
            // 0xc0000005.
            return Text(TextId::kReasonCrashed).arg(operation, ExceptionText(static_cast<uint32_t>(s.number)));
        case LibraryProblem::kCallTimedOut: return Text(TextId::kReasonCallTimedOut).arg(operation, number);
        case LibraryProblem::kStoppedInCall: return Text(TextId::kReasonStoppedInCall).arg(operation, number);
        case LibraryProblem::kWrongSignature: return Text(TextId::kReasonWrongSignature).arg(operation);
    }
    // The switch has no default, so a value outside the listed problems ends here with the same
    // empty text as kNone.
    return {};
}
