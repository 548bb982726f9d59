# SPDX-License-Identifier: MIT
# Builds the Windows parts (cmake/windows) with mingw-w64, once per architecture, into the
# executable folder: qm471-dllhost-x64.exe, qm471-dllhost-x86.exe and the emulated logger's RH_Temp.dll.
include(ExternalProject)

find_program(QM471_MINGW_X64 x86_64-w64-mingw32-g++)
find_program(QM471_MINGW_X86 i686-w64-mingw32-g++)
if(NOT QM471_MINGW_X64 OR NOT QM471_MINGW_X86)
  message(FATAL_ERROR "the Windows parts need mingw-w64: scripts/install-deps.sh installs it")
endif()

# With the tests, the DLLs the bridge's tests load are built too, into their own folder.
set(test_libraries "")
if(QM471_TESTS)
  set(test_libraries ${CMAKE_BINARY_DIR}/tests/libraries)
endif()

foreach(arch x64 x86)
  ExternalProject_Add(windows_${arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/windows
    BINARY_DIR ${CMAKE_BINARY_DIR}/windows-${arch}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/windows/mingw-${arch}.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DQM471_WINDOWS_ARCH=${arch}
      -DQM471_EXE_FOLDER=${QM471_EXE_FOLDER}
      -DQM471_TEST_LIBRARY_FOLDER=${test_libraries}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD OFF)
endforeach()
add_custom_target(windows_parts ALL DEPENDS windows_x64 windows_x86)
