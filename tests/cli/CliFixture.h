// SPDX-License-Identifier: MIT
// qm471-cli run as a user runs it, in front of an emulated logger of its own, from a program folder
// of its own whose archive choice points at an SQLite file of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/EmuTool.h"
#include "support/FileBytes.h"
#include "support/ToolRunner.h"

class CliTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid() && files.isValid() && program.isValid() && archives.isValid());
        // Linked where the file system allows it: a copy of the program costs tens of megabytes.
        for (const char *name : {"qm471-cli", "libRH_Temp.so"}) {
            const std::string from = std::string(QM471_EXE_FOLDER) + name;
            if (::link(from.c_str(), ProgramPath(name).c_str()) != 0)
                std::filesystem::copy_file(from, ProgramPath(name));
        }
        UseArchive("sqlite:" + ArchiveFile());
        qputenv("QM471_EMU_STATE", state.path().toUtf8());
        Emu({"clock", "freeze", "1797237723"});  // no record falls due while a test runs
        Emu({"reset"});
    }
    void TearDown() override { qunsetenv("QM471_EMU_STATE"); }

    ToolResult Cli(const std::vector<std::string> &args) const { return RunProgram(ProgramPath("qm471-cli"), args); }

    // The archive choice beside the program, as `qm471-cli archive use` stores it.
    void UseArchive(const std::string &location, bool archiving = true) const {
        std::ofstream(ProgramPath("archive"), std::ios::trunc)
            << "location=" << location << "\narchiving=" << (archiving ? "on" : "off") << "\n";
    }

    // One value of `qm471-emu status`.
    static QString Status(const QString &key) {
        for (const QString &line : Emu({"status"}).split(QLatin1Char('\n')))
            if (line.startsWith(key + QStringLiteral(": "))) return line.mid(key.size() + 2);
        return {};
    }

    // The archive the tests' downloads go to, out of `files` so that a test sees only its own files there.
    std::string ArchiveFile() const { return archives.path().toStdString() + "/archive.sqlite"; }
    std::string ProgramPath(const char *name) const { return program.path().toStdString() + "/" + name; }
    std::string File(const char *name) const { return (files.path() + QLatin1Char('/') + name).toStdString(); }
    QString Path(const char *name) const { return files.path() + QLatin1Char('/') + name; }

    QTemporaryDir state;
    QTemporaryDir files;
    QTemporaryDir archives;
    // Beside the build's programs, on their file system, so that they can be linked.
    QTemporaryDir program{QStringLiteral(QM471_EXE_FOLDER "../cli-program-XXXXXX")};
};
