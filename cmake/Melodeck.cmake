# Shared build helpers. Every target of ours links melodeck_warnings.

add_library(melodeck_warnings INTERFACE)
target_compile_options(melodeck_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
# GCC 12 at -O3 takes std::string concatenations it has inlined for
# overlapping copies (a false -Wrestrict, e.g. in a test's "a" + std::string):
# in optimised builds it stays a warning, not an error.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(melodeck_warnings INTERFACE $<$<CONFIG:Release>:-Wno-error=restrict>)
endif()

# Tests that run under ThreadSanitizer are collected here, so the TSan build
# compiles only what it runs.
add_custom_target(concurrency_tests)
# libFuzzer targets, built by the clang "fuzz" preset.
add_custom_target(fuzzers)

function(melodeck_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(melodeck_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# melodeck_library(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# The library of the current folder, one folder one library. Its headers are
# included by their path from the source root ("Platform/UIKit/UIView.h"),
# but its include directory holds only its own folder: a directory in the
# build tree with that path linked to the folder. So a target sees the headers
# of the libraries it links and no others, and a dependency not declared here
# fails to compile.
function(melodeck_library name)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(include_dir ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(link_parent ${include_dir}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_dir}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${include_dir})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS} melodeck_warnings)
endfunction()

# The tests of one library form one executable (melodeck_test_executable);
# each melodeck_test adds its files to it and registers them as a CTest entry
# of their own, which runs the executable in a process of its own with
# --test_sources naming those files (tests/support/TestMain.cpp), so only
# their tests run, as when every file was a program of its own.
#
# The TSan build (MELODECK_CONCURRENCY_TESTS_ONLY) compiles and registers only
# the entries labelled concurrency.
option(MELODECK_CONCURRENCY_TESTS_ONLY "Build and register only the tests labelled concurrency" OFF)

# melodeck_test_executable(NAME): the test executable of the current folder's
# library; the melodeck_test calls after it in this folder add to it. Naming an
# executable made in another folder adds that folder's tests to it.
function(melodeck_test_executable name)
  if(NOT TARGET ${name})
    add_executable(${name} $<TARGET_OBJECTS:melodeck_test_main>)
    target_link_libraries(${name} PRIVATE melodeck_test_support GTest::gmock GTest::gtest melodeck_warnings)
  endif()
  set(MELODECK_TEST_EXECUTABLE ${name} PARENT_SCOPE)
endfunction()

# melodeck_test(NAME SOURCES ... LIBS ... LABELS unit|integration|e2e|concurrency [TIMEOUT s] [SESSION_BUS])
# The tests of SOURCES, in the folder's test executable, registered with CTest
# as NAME under its labels; SESSION_BUS runs it under a private session bus
# (dbus-run-session).
function(melodeck_test name)
  cmake_parse_arguments(T "SESSION_BUS" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(MELODECK_CONCURRENCY_TESTS_ONLY AND NOT "concurrency" IN_LIST T_LABELS)
    return()
  endif()
  if(NOT MELODECK_TEST_EXECUTABLE)
    message(FATAL_ERROR "melodeck_test(${name}): call melodeck_test_executable() first in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(executable ${MELODECK_TEST_EXECUTABLE})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  target_sources(${executable} PRIVATE ${T_SOURCES})
  target_link_libraries(${executable} PRIVATE ${T_LIBS})
  set(paths "")
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
    list(APPEND paths ${path})
  endforeach()
  list(JOIN paths "," paths)
  set(run $<TARGET_FILE:${executable}> --test_sources=${paths})
  if(T_SESSION_BUS)
    # A private session bus of its own, with nothing started on demand.
    add_test(NAME ${name} COMMAND dbus-run-session
      --config-file=${PROJECT_SOURCE_DIR}/tests/support/session-bus.conf -- ${run})
  else()
    add_test(NAME ${name} COMMAND ${run})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  melodeck_suite_fonts(${name})
  foreach(source IN LISTS T_SOURCES)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${source} text)
    if(text MATCHES "MatchesReferenceImage|ScreenshotFixture\\.h")
      melodeck_test_with_more_fonts(${name} ${executable} --test_sources=${paths} LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
      break()
    endif()
  endforeach()
  if("concurrency" IN_LIST T_LABELS)
    add_dependencies(concurrency_tests ${executable})
  endif()
endfunction()

# melodeck_suite_fonts(TEST ...): the tests draw with the suite's own font
# configuration (tests/support/fonts), never the machine's.
function(melodeck_suite_fonts)
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "FONTCONFIG_FILE=${MELODECK_SUITE_FONTCONFIG}")
  endforeach()
endfunction()

# melodeck_test_with_more_fonts(TEST EXECUTABLE [ARGS ...] LABELS ... TIMEOUT s):
# TEST run again as TEST.WithMoreFonts, on a configuration that adds font
# packages to the suite's, as a machine with more fonts has them: every
# reference picture must still match. melodeck_test does this by itself for
# a suite whose sources compare reference pictures (MatchesReferenceImage, or
# the dialog toolkit's screenshot fixture).
function(melodeck_test_with_more_fonts test executable)
  cmake_parse_arguments(M "" "TIMEOUT" "LABELS" ${ARGN})
  add_test(NAME ${test}.WithMoreFonts COMMAND ${executable} ${M_UNPARSED_ARGUMENTS})
  set_tests_properties(${test}.WithMoreFonts PROPERTIES LABELS "${M_LABELS}" TIMEOUT ${M_TIMEOUT}
    ENVIRONMENT "FONTCONFIG_FILE=${MELODECK_MORE_FONTCONFIG}")
endfunction()

# melodeck_fuzzer(NAME SOURCES ... LIBS ... [SEEDS dir])
# A libFuzzer target; CTest runs it for a bounded time over its seed corpus
# (label "fuzz"). Seeds come from SEEDS (committed, made by our own tests or
# tools) and from any corpus a test wrote into the build folder.
function(melodeck_fuzzer name)
  if(NOT MELODECK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS} melodeck_warnings)
  add_dependencies(fuzzers ${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(seed_args "")
  if(F_SEEDS)
    set(seed_args ${F_SEEDS})
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ${PROJECT_SOURCE_DIR}/fuzz/run-one $<TARGET_FILE:${name}> ${corpus} ${seed_args})
  set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 240)
endfunction()

# melodeck_benchmark(NAME SOURCES ... LIBS ...)
# Builds bench_NAME into <build>/bench/, run by `bench/run NAME`. The program
# prints its own "bench NAME METRIC VALUE UNIT" and "ratio NAME METRIC VALUE" lines.
add_custom_target(benchmarks)
function(melodeck_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} melodeck_warnings)
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  add_dependencies(benchmarks bench_${name})
endfunction()
include(MelodeckResources)
