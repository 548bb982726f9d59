// SPDX-License-Identifier: MIT
// Writing to the terminal in UTF-8.
#pragma once

#include <QJsonObject>
#include <QString>

void PrintOut(const QString &text);
void PrintErr(const QString &text);
void PrintJson(const QJsonObject &object);
