// SPDX-License-Identifier: MIT
// RH_Temp.dll runs under wine and finds the same folder libRH_Temp.so would. It cannot ask
// UserFiles.cpp: wine hides $HOME from Windows programs and hands them Unix paths that must become
// drive paths, and a folder's Windows attributes say nothing about this user's right to write there.
// So the rule of UserFilePath(UserFile::EmulatedLoggerState) is followed here with wine's means.
#include <windows.h>

#include <optional>

#include "core/StateFiles.h"
#include "core/WindowsText.h"
#include "library/StateFolder.h"

namespace {

std::optional<std::wstring> Variable(const wchar_t *name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// Wine's drive path for a Unix path: through wine's own mapping when it offers one, else on the
// drive wine maps to the Unix root.
std::string DrivePath(const std::wstring &unixPath) {
    using ToDosName = wchar_t *(CDECL *)(const char *);
    const auto toDos = reinterpret_cast<ToDosName>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (toDos) {
        if (wchar_t *dos = toDos(Utf8Text(unixPath).c_str())) {
            const std::string path = Utf8Text(dos);
            HeapFree(GetProcessHeap(), 0, dos);
            return path;
        }
    }
    return "Z:" + Utf8Text(unixPath);
}

// The folder this DLL was loaded from, without a separator at the end.
std::string LibraryFolder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<const wchar_t *>(&LibraryFolder), &self))
        throw StateError("cannot find the emulated logger library's own file");
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw StateError("cannot find the emulated logger library's own file");
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return Utf8Text(path.substr(0, path.find_last_of(L"\\/")));
}

// Whether this user may create files in `folder`: wine marks a folder read-only only when nobody
// may write to it, so the one true answer is to try. (GetTempFileName would not do: wine returns
// a name even when it could not make the file.)
bool Writable(const std::string &folder) {
    const std::string probe = folder + "\\.qm471-write-test-" + std::to_string(GetCurrentProcessId());
    const HANDLE file = CreateFileW(WideText(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// $XDG_STATE_HOME when it is an absolute path, else .local/state in the home folder, which wine
// names in WINEHOMEDIR as an NT path ("\??\Z:\home\user").
std::string UserStateBase() {
    if (const auto chosen = Variable(L"XDG_STATE_HOME"); chosen && chosen->starts_with(L"/")) return DrivePath(*chosen);
    const auto home = Variable(L"WINEHOMEDIR");
    if (!home) throw StateError("cannot find the home folder: WINEHOMEDIR is not set");
    const std::wstring ntPrefix = L"\\??\\";
    return Utf8Text(home->starts_with(ntPrefix) ? home->substr(ntPrefix.size()) : *home) + "\\.local\\state";
}

// Creates each missing folder of a drive path. A failure is left for the state folder's first use
// to report.
void MakeFolders(const std::string &path) {
    for (std::size_t separator = path.find_first_of("\\/", 3); separator != std::string::npos;
         separator = path.find_first_of("\\/", separator + 1))
        CreateDirectoryW(WideText(path.substr(0, separator)).c_str(), nullptr);
    CreateDirectoryW(WideText(path).c_str(), nullptr);
}

// The answer for the folder beside the DLL is kept: a DLL's folder does not become writable or
// stop being so while a program runs, and trying costs a file created and deleted.
const std::optional<std::string> &FolderBesideLibrary() {
    static const std::optional<std::string> beside = [] {
        const std::string folder = LibraryFolder();
        return Writable(folder) ? std::optional(folder + "\\emulated-logger") : std::nullopt;
    }();
    return beside;
}

}  // namespace

std::string StateFolder() {
    if (const auto chosen = Variable(L"QM471_EMU_STATE"); chosen && !chosen->empty()) return DrivePath(*chosen);
    if (const auto &beside = FolderBesideLibrary()) return *beside;
    const std::string folder = UserStateBase() + "\\qm471";
    MakeFolders(folder);
    return folder + "\\emulated-logger";
}
