include(GoogleTest)

# ruk_add_unit_test(<name> SOURCES <files...> [LIBS <targets...>])
# A GoogleTest binary whose cases are registered one by one with the label "unit"
# (the sanitizer run in CI selects that label).
function(ruk_add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)
  set_property(GLOBAL APPEND PROPERTY RUK_UNIT_TARGETS ${name})
endfunction()

# ruk_add_e2e_test(<name> <folder-or-file> [ENV <VAR=value>...] [TIMEOUT <s>])
# An end-to-end pytest suite, run with Debian's python3 (it carries pytest).
# Tests find the build tree through RUK_BUILD_DIR and the sources through RUK_SOURCE_DIR.
function(ruk_add_e2e_test name path)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENV" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_test(NAME ${name}
           COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider ${path}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES
      LABELS e2e TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "RUK_BUILD_DIR=${CMAKE_BINARY_DIR};RUK_SOURCE_DIR=${CMAKE_SOURCE_DIR};${ARG_ENV}")
endfunction()

# ruk_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>])
# With RUK_FUZZ (clang): a libFuzzer binary. Otherwise the same target linked with
# a small driver that replays the corpus in fuzz/corpus/<name>, registered as a
# unit test so the target keeps compiling and its corpus keeps passing.
function(ruk_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(RUK_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cc)
    add_test(NAME ${name}_replay COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(${name}_replay PROPERTIES LABELS unit)
    set_property(GLOBAL APPEND PROPERTY RUK_UNIT_TARGETS ${name})
  endif()
endfunction()
