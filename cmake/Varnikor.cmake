# Helpers shared by the subsystem folders.

# varnikor_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest executable whose cases ctest runs one by one. The engine library
# is found beside the program, so the test gets the program folder on its run path.
# The sanitizer options are compiled into the program (tests/common/sanitizer_options.cpp),
# so they hold however it is started.
function(varnikor_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/test_main.cpp)
  varnikor_sanitizer_options(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Widgets Qt6::Network Qt6::Test GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH ${VARNIKOR_APP_DIR})
  target_compile_definitions(${name} PRIVATE
    VARNIKOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VARNIKOR_APP_DIR="${VARNIKOR_APP_DIR}"
    VARNIKOR_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VARNIKOR_EMPTY_DB_DIR="${VARNIKOR_EMPTY_DB_DIR}")
  add_dependencies(${name} qorvel varnikor_data)
  # gtest_discover_tests hands PROPERTIES on as a flat list, so a property whose value
  # is itself a list is split apart: each property here holds exactly one entry.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "LD_LIBRARY_PATH=${VARNIKOR_APP_DIR}"
      ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
endfunction()

# varnikor_sanitizer_options(<target>)
# Compiles the tests' sanitizer options and the path of the leak suppression file into <target>.
function(varnikor_sanitizer_options target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/sanitizer_options.cpp)
  target_compile_definitions(${target} PRIVATE
    VARNIKOR_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/lsan.supp")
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

# varnikor_subsystem(<folder> [LINKS <targets...>])
# The static library varnikor_<folder> from every .cpp and .h of the folder
# (main.cpp excepted). It may link only the libraries of the folders listed before
# it in VARNIKOR_LAYERS; core comes with every one.
function(varnikor_subsystem folder)
  cmake_parse_arguments(S "" "" "LINKS" ${ARGN})
  list(FIND VARNIKOR_LAYERS ${folder} own)
  if(own LESS 0)
    message(FATAL_ERROR "${folder} is not listed in VARNIKOR_LAYERS")
  endif()
  foreach(lib ${S_LINKS})
    if(lib MATCHES "^varnikor_(.+)$")
      list(FIND VARNIKOR_LAYERS ${CMAKE_MATCH_1} below)
      if(below LESS 0 OR NOT below LESS own)
        message(FATAL_ERROR "${folder} may not link ${lib}: it is not listed before ${folder} in VARNIKOR_LAYERS")
      endif()
    endif()
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  add_library(varnikor_${folder} STATIC ${srcs})
  target_include_directories(varnikor_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(varnikor_${folder} PUBLIC varnikor_core Qt6::Core ${S_LINKS})
endfunction()

# varnikor_test_folder(<subsystem> LIBS <targets...>)
# One test executable test_<subsystem> from every .cpp of the calling folder.
function(varnikor_test_folder sub)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    varnikor_test(test_${sub} SOURCES ${srcs} LIBS ${F_LIBS})
  endif()
endfunction()
