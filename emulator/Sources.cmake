# SPDX-License-Identifier: MIT
# The emulated logger's sources that build for Linux (CMakeLists.txt) and for Windows
# (windows/CMakeLists.txt) alike, relative to this folder. Each build adds its own file layer
# (core/StateFiles*, library/StateFolder*) and its own way of exporting the operations.
set(qm471_emulator_core_sources
  core/ConfigText.cpp
  core/DemoLogger.cpp
  core/EmulatorTime.cpp
  core/Faults.cpp
  core/NumberText.cpp
  core/RecordMemory.cpp
  core/Recording.cpp
  core/Sensor.cpp
  core/StateSession.cpp
  core/StateStore.cpp
  core/StateText.cpp)
set(qm471_emulator_library_sources
  library/EntryPoints.cpp
  library/LoggerOperations.cpp
  library/TraceLine.cpp)
