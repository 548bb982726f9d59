// SPDX-License-Identifier: MIT
// UserFilePath for the running program, whose folder is ExeFolder.
#pragma once

#include <QString>

#include "files/UserFiles.h"

QString UserFileLocation(UserFile file);
