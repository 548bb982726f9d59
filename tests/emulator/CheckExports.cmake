# SPDX-License-Identifier: MIT
# Fails unless the library's dynamic symbol table defines RH_Temp_ProcByOrdinal and nothing else.
# Run as: cmake -DLIBRARY=path -P CheckExports.cmake
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
if(NOT symbols STREQUAL "RH_Temp_ProcByOrdinal")
  message(FATAL_ERROR "${LIBRARY} exports more or less than RH_Temp_ProcByOrdinal:\n${symbols}")
endif()
