# Lists the symbols the module exports (defined, not local: the linker may keep local
# symbols in the dynamic table, which no other object can bind to) and compares them with
# the four entry points.
execute_process(COMMAND nm -D --defined-only --extern-only ${MODULE} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected DBSyncXE Ex_F_RMapaRegistroPHV6 LibExit SetEmpresa)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exports are '${names}', expected '${expected}'")
endif()
