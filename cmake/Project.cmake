# Helpers shared by every folder: one library target per folder, one test executable per library.

# Adds every sub-folder of DIR that has a CMakeLists.txt, in name order; folders without one are
# searched further down, so src/core/model needs no CMakeLists.txt in src/ or src/core/.
function(dv_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child})
    if(NOT IS_DIRECTORY ${path} OR child STREQUAL "fuzz" OR child STREQUAL "fixtures")
      continue()
    endif()
    if(EXISTS ${path}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    else()
      dv_add_subdirectories(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Warnings as errors for our own targets only.
function(dv_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers
    # GCC 12 reports false -Wrestrict hits inside libstdc++ string code at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)
endfunction()

# An empty source list (no SOURCES, or a file(GLOB) whose variable came out empty, e.g. with
# CONFIGURE_DEPENDS written before the variable name) falls back to the calling folder's *.cpp files.
macro(dv_default_sources name var)
  if(NOT ${var})
    file(GLOB ${var} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(${var})
      message(STATUS "${name}: empty source list, building the .cpp files of ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endif()
endmacro()

# dv_library(NAME SOURCES a.cpp ... DEPS public-deps... PRIVATE_DEPS private-deps...)
# Headers are included from the repository root: #include "platform/json/Json.h".
# Without SOURCES (or with an empty list) the folder's own .cpp files are used.
function(dv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  dv_default_sources(${name} A_SOURCES)
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    dv_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# dv_test(NAME [SOFTWARE_GL] SOURCES ... DEPS ... [LABELS e2e])
# Tests find fixtures and content through DV_SOURCE_DIR.
function(dv_test name)
  cmake_parse_arguments(A "SOFTWARE_GL" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  dv_default_sources(${name} A_SOURCES)
  if(NOT A_SOURCES)
    message(STATUS "${name}: no test sources yet, not built")
    return()
  endif()
  if(A_SOFTWARE_GL)
    # Tests that draw on the software GL driver share its leak checker options.
    list(APPEND A_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/SoftwareGlLeakOptions.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE DV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  dv_warnings(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
