// SPDX-License-Identifier: MIT
// The file-save dialog. Tests answer it instead of a person.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct FileSaveRequest {
    QWidget *owner;
    QString defaultSuffix;      // added when the user types a name without one
    QString initialName;
    QString filterDescription;  // shown to the user
    QString filterPattern;
    QString initialFolder;      // not created when missing
};

// The chosen full path, or nothing when the user cancelled. An existing file is only chosen after
// the user confirmed overwriting it.
std::optional<QString> AskSaveFileName(const FileSaveRequest &request);

// Replaces the dialog for tests; an empty function restores the real one.
void SetFileSaveHandlerForTesting(std::function<std::optional<QString>(const FileSaveRequest &)> handler);
