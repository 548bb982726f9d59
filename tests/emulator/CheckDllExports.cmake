# SPDX-License-Identifier: MIT
# Fails unless the DLL exports ordinals 1, 2, 3, 6, 7, 8, 9, 10, 12 and 13, nothing else, and no
# name at all, as the maker's RH_Temp.dll does.
# Run as: cmake -DLIBRARY=path -P CheckDllExports.cmake
find_program(OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()

string(REGEX MATCH "\\[Name Pointer/Ordinal\\] Table[ \t]+([0-9a-fA-F]+)" names "${headers}")
if(NOT names)
  message(FATAL_ERROR "${LIBRARY} has no export table")
endif()
set(name_count ${CMAKE_MATCH_1})
if(NOT name_count MATCHES "^0+$")
  message(FATAL_ERROR "${LIBRARY} exports names: its name table holds 0x${name_count} entries")
endif()

# Entries of the export address table read "[   5] +base[   6] 4590 Export RVA"; unused slots
# are not listed.
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\]" entries "${headers}")
set(ordinals "")
foreach(entry ${entries})
  string(REGEX REPLACE "[^0-9]" "" ordinal "${entry}")
  list(APPEND ordinals ${ordinal})
endforeach()
if(NOT ordinals STREQUAL "1;2;3;6;7;8;9;10;12;13")
  message(FATAL_ERROR "${LIBRARY} exports ordinals [${ordinals}], not [1;2;3;6;7;8;9;10;12;13]")
endif()
