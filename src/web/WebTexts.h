// SPDX-License-Identifier: MIT
// The web pages' own texts by number, in English or French (texts/en.txt, texts/fr.txt). Each
// request is answered in the language its browser asks for, so the language is passed, never kept.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

enum class WebLanguage { kEnglish, kFrench };

enum class WebText {
    kListTitle = 1,
    kLogger = 2,
    kModel = 3,
    kLastDownload = 4,
    kPeriodHeld = 5,
    kRecentExcursions = 6,
    kNotArchivedHere = 7,
    kLastVerify = 8,
    kLastSeal = 9,
    kNever = 10,
    kFromTo = 11,
    kLinkedInto = 12,
    kAuditTrail = 13,
    kPeriod = 14,
    kFrom = 15,
    kTo = 16,
    kShow = 17,
    kLastWeek = 18,
    kLastMonth = 19,
    kLastYear = 20,
    kWholeHistory = 21,
    kStatistics = 22,
    kExcursions = 23,
    kCsvLink = 24,
    kPdfLink = 25,
    kDownloads = 26,
    kComment = 27,
    kRow = 28,
    kTime = 29,
    kUser = 30,
    kComputer = 31,
    kAction = 32,
    kDetails = 33,
    kAllLoggers = 34,
    kNoSamplesInPeriod = 35,
    kCannotReadArchive = 36,
    kBadPeriod = 37,
    kPeriodBackwards = 38,
    kNoSuchLogger = 39,
    kNoSuchPage = 40,
    kReadOnly = 41,
    kHeaderTooLarge = 42,
    kLogIn = 43,
    kNoLoggers = 44,
    kVerifyAllMatch = 45,
    kVerifyMismatch = 46,
    kVerifyProblem = 47,
    kSealRow = 48,
    kServedFrom = 49,
    kChainHead = 50,
    kFile = 51,
    kSamples = 52,
    kDotDotPath = 53,
    kCannotReadQueue = 54,
    kPdfNotMade = 57,
    kLabelled = 58,
};

QString Text(WebLanguage language, WebText id);

// The numbers present in a language's table, for checks that both are complete.
QList<int> WebTextNumbers(WebLanguage language);

// The language an Accept-Language header prefers among English and French: the one of the higher
// weight ("fr-CA;q=0.8"), the earlier on a tie, English when it names neither.
WebLanguage LanguageOf(const QByteArray &acceptLanguage);

// "en" or "fr", for the page's lang attribute.
QString LanguageTag(WebLanguage language);

// The chart program's own texts (statistics, excursions) in the same language; unlike the chart
// program's UseReportLanguage it leaves Qt's own language alone (no page shows a Qt text).
void UseReportTextsIn(WebLanguage language);
