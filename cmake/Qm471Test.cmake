# SPDX-License-Identifier: MIT
# qm471_test(name [WIDGETS] SOURCES files... LIBS targets... ENV vars...)
# A GoogleTest executable kept out of the executable folder, run offscreen by ctest.
# WIDGETS gives it an entry point that creates the QApplication widgets need.
function(qm471_test name)
  cmake_parse_arguments(T "WIDGETS" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_WIDGETS)
    set(entry qm471_qt_test_main)
  else()
    set(entry GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} qm471_test_support GTest::gtest GTest::gmock ${entry})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  # A runtime folder of its own, so the logger lock of one test never makes another wait.
  set(runtime ${CMAKE_BINARY_DIR}/tests/runtime/${name})
  file(MAKE_DIRECTORY ${runtime})
  file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;XDG_RUNTIME_DIR=${runtime};${T_ENV}"
    TIMEOUT 600)
endfunction()
