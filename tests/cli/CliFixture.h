// SPDX-License-Identifier: MIT
// qm471-cli run as a user runs it, in front of an emulated logger of its own.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "support/EmuTool.h"
#include "support/ToolRunner.h"
#include "support/FileBytes.h"

class CliTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid() && files.isValid());
        qputenv("QM471_EMU_STATE", state.path().toUtf8());
        Emu({"clock", "freeze", "1797237723"});  // no record falls due while a test runs
        Emu({"reset"});
    }
    void TearDown() override { qunsetenv("QM471_EMU_STATE"); }

    static ToolResult Cli(const std::vector<std::string> &args) { return RunProgram("qm471-cli", args); }

    // One value of `qm471-emu status`.
    static QString Status(const QString &key) {
        for (const QString &line : Emu({"status"}).split(QLatin1Char('\n')))
            if (line.startsWith(key + QStringLiteral(": "))) return line.mid(key.size() + 2);
        return {};
    }

    std::string File(const char *name) const { return (files.path() + QLatin1Char('/') + name).toStdString(); }
    QString Path(const char *name) const { return files.path() + QLatin1Char('/') + name; }

    QTemporaryDir state;
    QTemporaryDir files;
};
