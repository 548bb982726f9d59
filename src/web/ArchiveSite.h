// SPDX-License-Identifier: MIT
// The site's answers to requests, apart from HTTP itself: which page, read from the archive (held
// open, read-only) and drawn in the browser's language, or a plain refusal. The list of loggers is
// kept while the archive's audit trail, this computer's queue of files not archived and the minute
// stay the same: every change to an archive adds an audit row.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "archive/Archive.h"
#include "web/WebTexts.h"

struct WebResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // besides the type and the length
};

// A refusal or an error: one line of plain text in the browser's language.
WebResponse PlainResponse(int status, const QString &line);

class ArchiveSite {
public:
    // `programFolder` is where the queue of files not archived is looked for (ReadPendingFiles).
    ArchiveSite(const ArchiveLocation &location, std::string programFolder);
    ~ArchiveSite();

    // Opens the archive, read-only; empty, or why it cannot be read.
    QString Open();

    WebResponse Answer(const QByteArray &method, const QByteArray &path, const QByteArray &query,
                       const QByteArray &acceptLanguage);

    // A file served as it is, beside the pages (the stylesheet is one).
    void AddStaticFile(const QByteArray &path, const QByteArray &contentType, const QByteArray &bytes);

    // The clock the list's "last 30 days" and the period links count from; tests fix it.
    void SetClock(std::function<int64_t()> now);

private:
    WebResponse ListResponse(WebLanguage language);
    const Archive *Reopened(QString &problem);

    ArchiveLocation m_location;
    std::string m_programFolder;
    std::unique_ptr<Archive> m_archive;
    std::function<int64_t()> m_now;
    struct StaticFile {
        QByteArray contentType;
        QByteArray bytes;
    };
    std::map<QByteArray, StaticFile> m_static;
    QString m_listKey;                          // what the kept list was read under
    std::map<WebLanguage, QByteArray> m_lists;  // the kept list, drawn in each language asked
};
