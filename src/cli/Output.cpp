// SPDX-License-Identifier: MIT
#include "cli/Output.h"

#include <QJsonDocument>
#include <cstdio>

// Writes text to the C streams as UTF-8, flushing stdout after each write so that a piped reader
// sees it at once.
void PrintOut(const QString &text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void PrintErr(const QString &text) { std::fputs(text.toUtf8().constData(), stderr); }

void PrintJson(const QJsonObject &object) { PrintOut(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented))); }
