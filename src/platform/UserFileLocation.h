// UserFilePath for the running program, whose folder is ExeFolder.
#pragma once

#include <QString>

#include "UserFiles.h"

QString UserFileLocation(UserFile file);
