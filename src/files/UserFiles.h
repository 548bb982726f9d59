// SPDX-License-Identifier: MIT
// Where Setup.ini, the chosen device library, downloaded data files and the emulated logger's state
// live, for every program of the suite. No Qt: the emulated logger's library decides with the same
// function.
#pragma once

#include <string>

enum class UserFile {
    Settings,             // Setup.ini
    DeviceLibraryChoice,  // the device library the user chose with `qm471-cli device use`
    ChartRecentFiles,     // the chart program's recently opened files
    DataFolder,           // the folder downloads are offered in
    EmulatedLoggerState,  // the emulated logger's state folder
    ArchiveChoice,        // where the archive lives and whether downloads are archived
    DefaultArchive,       // the SQLite archive used until the user chooses another
    SealKey,              // the key that seals the archive's audit trail; never beside the program
    PendingArchive,       // the data files written but not archived yet
};

// `programFolder` is the folder of the running program (or of the device library), ending with
// "/". In a build folder or an unpacked copy, while it is writable, everything stays beside it, as
// "Setup.ini", "device-library", "report.conf", "data" and "emulated-logger". An installed program
// (its folder is PREFIX/lib/qm471/, writable or not: root can write anywhere) and a read-only copy
// use the user's folders: $XDG_CONFIG_HOME/qm471/Setup.ini, …/device-library and …/report.conf,
// $XDG_DOCUMENTS_DIR/QM471 and $XDG_STATE_HOME/qm471/emulated-logger, with the usual defaults under
// $HOME.
// In the user's folders, the folder the answer lies in (for DataFolder, the folder itself) is
// created when missing; a failure to create it is left for the file's user to meet. Beside the
// program nothing is created: the build makes "data".
// The archive's choice is "archive" beside the program or $XDG_CONFIG_HOME/qm471/archive; the
// default archive "archive.sqlite" beside the program or $XDG_DATA_HOME/qm471/archive.sqlite.
// The queue of files not archived yet is "archive-pending" beside the choice. The seal key is always $XDG_CONFIG_HOME/qm471/seal-key: it must not travel with a copy of the
// program's folder and the archive beside it.
std::string UserFilePath(UserFile file, const std::string &programFolder);

// The documents folder: $XDG_DOCUMENTS_DIR, else its line in $XDG_CONFIG_HOME/user-dirs.dirs,
// else $HOME/Documents.
std::string DocumentsFolder();
