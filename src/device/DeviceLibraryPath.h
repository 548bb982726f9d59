// Which device library a program loads.
#pragma once

#include <string>

// $QM471_DEVICE_LIBRARY when set and not empty (a real logger's library), made absolute against the
// working folder so it is never looked up on the library search path; else libRH_Temp.so in
// `exeFolder` (which ends with "/"). An empty `exeFolder` with no variable gives an empty path.
std::string DeviceLibraryPath(const std::string &exeFolder);
