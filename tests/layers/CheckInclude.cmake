# cmake -DCXX=<compiler> -DTREE=<include tree> -DHEADER=<path> -DEXPECTED=found|refused
#       -DWORK=<folder> -P CheckInclude.cmake
# Preprocesses '#include "<HEADER>"' with TREE as the only include root of the project.
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/probe.cpp "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} -std=c++20 -E -I${TREE} ${WORK}/probe.cpp
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(EXPECTED STREQUAL "found")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be found through ${TREE}:\n${errors}")
  endif()
elseif(EXPECTED STREQUAL "refused")
  # The probe's own include must be the one missing (GCC and Clang word it differently).
  if(result EQUAL 0 OR NOT errors MATCHES "${HEADER}: No such file|'${HEADER}' file not found")
    message(FATAL_ERROR "${HEADER} should not be found through ${TREE}:\n${errors}")
  endif()
else()
  message(FATAL_ERROR "EXPECTED is found or refused, not '${EXPECTED}'")
endif()
