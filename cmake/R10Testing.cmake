# r10_add_test(<name> LABEL <area> SOURCES <files...> LIBS <targets...> [ORACLE_ONLY])
# One GoogleTest executable per call; every test case becomes a CTest test carrying the
# area's label, so `ctest -L <area>` runs one area alone. GUI tests run offscreen with a
# private runtime folder so they never need a display. ORACLE_ONLY: the suite runs only
# through the ODPI-C test double (see r10_add_oracle_run), labelled "oracle".
set(R10_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${R10_TEST_RUNTIME_DIR})
file(CHMOD ${R10_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(r10_add_test name)
  cmake_parse_arguments(T "ORACLE_ONLY" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Qt6::Test)
  set(env
    "QT_QPA_PLATFORM=offscreen"
    "XDG_RUNTIME_DIR=${R10_TEST_RUNTIME_DIR}"
    "R10_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "R10_BINARY_DIR=${CMAKE_BINARY_DIR}"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    # The leak checker's own record of dynamic thread-local blocks (Qt's plugins) can hold a
    # block with a bogus range on this glibc, and scanning it crashes the checker at exit
    # ("Tracer caught signal 11"), whichever test ran, as the binary's layout happens to fall.
    # Without that record the checker scans fewer roots: it can only report more, never less.
    "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0")
  # The environment travels as a launcher (cmake -E env ...): a list given as the discovered
  # tests' ENVIRONMENT property is cut down to its first entry on the way through
  # GoogleTest's generated script.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${env})
  if(T_ORACLE_ONLY)
    r10_add_oracle_run(${name})
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} TIMEOUT 300)
endfunction()

# r10_add_oracle_run(<test target>)
# Registers a suite a second time, labelled "oracle", to run through the Oracle driver: the
# ODPI-C test double (tests/oracle/double) is found first by the loader, and the fixtures
# give the sessions an Oracle connect string that the double serves from the plant file.
# The environment is set by an include of its own: a list given to the discovery's
# PROPERTIES keeps only its first entry.
set(R10_ODPI_DOUBLE_DIR ${CMAKE_BINARY_DIR}/tests/oracle/odpi-double)
function(r10_add_oracle_run target)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "oracle."
    TEST_LIST ${target}_ORACLE_TESTS)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_oracle_env.cmake)
  file(WRITE ${script}
    "set_tests_properties(\${${target}_ORACLE_TESTS} PROPERTIES LABELS oracle TIMEOUT 300 "
    "ENVIRONMENT \"LD_LIBRARY_PATH=${R10_ODPI_DOUBLE_DIR};R10_TEST_DRIVER=oracle\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  add_dependencies(${target} r10_odpi_double)
endfunction()
