// SPDX-License-Identifier: MIT
// The data files written but not archived (archive/PendingArchive.h), as the windows see them: archived
// in the background when a window starts, and counted so that the main window can say how many wait.
#pragma once

#include <QFuture>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>

// When archiving is on, archives the files that waited, away from the interface thread; gives how
// many still wait then (nothing when the list cannot be read).
QFuture<std::optional<std::size_t>> ArchiveFilesWaitingInBackground(const std::string &programFolder);

// How many wait now; nothing when the list cannot be read.
std::optional<std::size_t> CountFilesWaiting(const std::string &programFolder);

// The text the main window shows of them, in the current language; empty when none wait.
QString FilesWaitingText(std::optional<std::size_t> waiting);
