# Helpers shared by every area's CMakeLists.txt.

set(ORVANE_WARNINGS -Wall -Wextra)
# Warnings are errors only in the project's own builds (scripts/test turns this on): a packager's build with another
# compiler or flags must never fail on a warning.
if(ORVANE_WERROR)
  list(APPEND ORVANE_WARNINGS -Werror)
  # g++ 12's flow-based warnings fire on ordinary std::string, std::vector and std::variant code once the optimiser
  # inlines it (known false positives of that release): they are shown, not fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND ORVANE_WARNINGS -Wno-error=restrict -Wno-error=array-bounds -Wno-error=stringop-overflow
         -Wno-error=stringop-overread -Wno-error=maybe-uninitialized)
  endif()
endif()

# In a unity build (scripts/test turns it on) the files of a target compile together. Xlib's macros (None, Bool,
# Status ...) would then rewrite the Qt and GoogleTest headers of the files after them, so a file that reaches for an
# X header, directly or through the project's X11 headers and test servers, compiles on its own. (Other names private
# to a file must differ from those of the files beside it, and a type with linkage never holds one of them.)
set(ORVANE_X11_INCLUDE "^#include [<\"].*(X11|xcb/|XServer|ProgramWindows|QtDesktopTest|XTestUser)")

function(orvane_unity_sources target)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    if(path MATCHES "\\.cpp$")
      file(STRINGS ${path} x11 REGEX "${ORVANE_X11_INCLUDE}")
      if(x11)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# Adds every direct or nested sub-folder of DIR that has a CMakeLists.txt, in a stable order.
function(orvane_add_subdirectories dir)
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(sub ${list_file} DIRECTORY)
    add_subdirectory(${dir}/${sub})
  endforeach()
endfunction()

# orvane_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(orvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  orvane_unity_sources(${name})
endfunction()

# orvane_area_library(NAME [DEPS ...] [PRIVATE_DEPS ...]): a library of every .cpp file in the calling folder, so
# adding a source file needs no edit here.
function(orvane_area_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  orvane_library(${name} SOURCES ${sources} ${ARGN})
endfunction()

# Extra compile flags for the own sources of the test programs and benchmarks, not the code they exercise.
# scripts/test builds them unoptimised and without the undefined-behaviour checks: the tests' own code is set-up and
# checks, which run in a moment, and the benchmarks are only built there; the optimiser and the checks took about
# half of their compile time.
set(ORVANE_TEST_PROGRAM_FLAGS "" CACHE STRING "Extra compile flags for the test programs' and benchmarks' own sources")

# orvane_test(NAME [EACH_CASE] SOURCES ... DEPS ... [ENVIRONMENT ...]): one GoogleTest executable registered with
# CTest, as one test or, with EACH_CASE, as one test a case (listed from the program when CTest starts), so that long
# cases run side by side, each in a process of its own. ENVIRONMENT adds NAME=VALUE pairs to the tests' environment;
# with EACH_CASE at most one (CMake 3.25 splits a list handed to every case), and Qt's platform is left to the cases.
# Every program runs on a session bus of its own (tests/Support/TestMain.cpp is its main).
include(GoogleTest)
function(orvane_test name)
  cmake_parse_arguments(ARG "EACH_CASE" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  separate_arguments(program_flags UNIX_COMMAND "${ORVANE_TEST_PROGRAM_FLAGS}")
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS} ${program_flags})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock orvane_test_main)
  orvane_unity_sources(${name})
  # No precompiled headers: one per test program took ~140 MB a build (about 15 GB for the two builds the test script
  # makes) and saved little time, as the tests' own code dominates their compile time.
  if(ARG_EACH_CASE)
    list(LENGTH ARG_ENVIRONMENT count)
    if(count GREATER 1)
      message(FATAL_ERROR "${name}: one ENVIRONMENT pair at most for EACH_CASE")
    endif()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(environment QT_QPA_PLATFORM=offscreen ${ARG_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# orvane_area_test(NAME DEPS ...): one test executable of every *Tests.cpp file in the calling folder (plus any
# extra SOURCES, such as fixtures).
function(orvane_area_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Tests.cpp)
  orvane_test(${name} SOURCES ${sources} ${ARGN})
endfunction()

# orvane_bench(NAME SOURCES ... DEPS ...): a benchmark program; a later call with the same NAME adds its sources and
# dependencies to that program, so areas share one program where their headers are the same (each program parses
# them once in a unity build).
function(orvane_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET ${name})
    add_executable(${name})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    separate_arguments(program_flags UNIX_COMMAND "${ORVANE_TEST_PROGRAM_FLAGS}")
    target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS} ${program_flags})
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
  endif()
  target_sources(${name} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
