// SPDX-License-Identifier: MIT
// A file's bytes, for a test to compare with what it expects; empty when the file cannot be read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#ifdef QT_CORE_LIB
#include <QFile>
#include <QString>
#endif

inline std::vector<uint8_t> FileBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef QT_CORE_LIB
// The same for a path a Qt test holds, by the bytes the system uses for it.
inline std::vector<uint8_t> FileBytes(const QString &path) {
    return FileBytes(std::filesystem::path(QFile::encodeName(path).toStdString()));
}
#endif
