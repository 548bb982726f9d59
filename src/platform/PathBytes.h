// SPDX-License-Identifier: MIT
// File names on Linux are bytes and need not be UTF-8. These two carry any name through a QString
// and back without loss: valid UTF-8 decodes as usual, every other byte becomes one lone surrogate
// U+DC80..U+DCFF and turns back into that byte. Qt's own file functions cannot open such a name;
// code that must reach it passes PathToBytes(name) to the system.
#pragma once

#include <QString>
#include <string>
#include <string_view>

QString PathFromBytes(std::string_view bytes);
std::string PathToBytes(const QString &path);
