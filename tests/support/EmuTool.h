// SPDX-License-Identifier: MIT
// qm471-emu for tests written with Qt types: runs it, expects success, returns what it printed.
#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/ToolRunner.h"

inline QString Emu(const QStringList &arguments) {
    std::vector<std::string> args;
    for (const QString &argument : arguments) args.push_back(argument.toStdString());
    const ToolResult result = RunTool(args);
    EXPECT_EQ(result.exitCode, 0) << "qm471-emu " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
                                  << result.err;
    return QString::fromStdString(result.out);
}
