// SPDX-License-Identifier: MIT
// Which device library a program loads, and the choice a user keeps for every program.
#pragma once

#include <string>
#include <system_error>

enum class LibraryChoice {
    Variable,       // $QM471_DEVICE_LIBRARY
    Stored,         // the choice kept by `qm471-cli device use`
    BesideProgram,  // libRH_Temp.so beside the program: the emulated logger of a build or the package
};

struct DeviceLibrary {
    std::string path;  // what to load; empty when no path can be named
    LibraryChoice chosenBy = LibraryChoice::BesideProgram;
};

// $QM471_DEVICE_LIBRARY when set and not empty (made absolute against the working folder, so it is
// never looked up on the library search path); else the stored choice for the programs of
// `exeFolder` (which ends with "/"); else libRH_Temp.so in `exeFolder`. An empty `exeFolder` with no
// variable gives an empty path: without the program's folder there is no telling where either is.
DeviceLibrary ChooseDeviceLibrary(const std::string &exeFolder);
std::string DeviceLibraryPath(const std::string &exeFolder);

// The file that keeps the stored choice: where UserFilePath puts the user's files, beside Setup.ini.
// Empty for an empty `exeFolder`.
std::string StoredChoiceFile(const std::string &exeFolder);

// The stored path's bytes exactly as `use` got them (a Linux path need not be UTF-8); the file holds
// them and one newline. Empty when there is no stored choice.
std::string ReadStoredChoice(const std::string &file);
// Replaces the stored choice with `libraryPath` in one step. False when the file cannot be written,
// and `error` says why.
bool StoreChoice(const std::string &file, const std::string &libraryPath, std::error_code &error);
// Forgets the stored choice: 0, or the errno of the failed removal (ENOENT when there was none).
int ForgetChoice(const std::string &file);
