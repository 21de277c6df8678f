# Helpers shared by the subsystem folders.

# varnikor_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable whose cases ctest runs one by one. The engine library
# is found beside the program, so the test gets the program folder on its run path.
function(varnikor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH ${VARNIKOR_APP_DIR})
  target_compile_definitions(${name} PRIVATE
    VARNIKOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VARNIKOR_APP_DIR="${VARNIKOR_APP_DIR}"
    VARNIKOR_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VARNIKOR_EMPTY_DB_DIR="${VARNIKOR_EMPTY_DB_DIR}")
  add_dependencies(${name} qorvel varnikor_data)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:halt_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# varnikor_bench(<name> SOURCES <files...> LIBS <targets...>)
function(varnikor_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH ${VARNIKOR_APP_DIR})
  target_compile_definitions(${name} PRIVATE
    VARNIKOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VARNIKOR_APP_DIR="${VARNIKOR_APP_DIR}")
  add_dependencies(${name} qorvel varnikor_data)
endfunction()
