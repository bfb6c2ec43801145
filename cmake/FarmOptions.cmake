# Warnings and sanitizers shared by every target of the project.
add_library(farm_options INTERFACE)
target_compile_options(farm_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(FARM_SANITIZE)
  target_compile_options(farm_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(farm_options INTERFACE -fsanitize=address,undefined)
  # A sanitized debug executable links the whole game and carries its debug information and
  # millions of relocations (about 500 MB each, twenty of them): compressed debug sections and
  # packed relative relocations take about a third off, which the build folder needs on a small
  # disk; the debugger and the sanitizers' symbolizer read both.
  include(CheckLinkerFlag)
  foreach(flag -Wl,--compress-debug-sections=zlib -Wl,-z,pack-relative-relocs)
    string(MAKE_C_IDENTIFIER "FARM_LINKER_HAS${flag}" var)
    check_linker_flag(CXX "${flag}" ${var})
    if(${var})
      target_link_options(farm_options INTERFACE ${flag})
    endif()
  endforeach()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang 14 cannot emit the function-type check for coroutine frames; the rest of UBSan stays.
    target_compile_options(farm_options INTERFACE -fno-sanitize=function)
  endif()
endif()
target_compile_definitions(farm_options INTERFACE BOOST_ALLOW_DEPRECATED_HEADERS)

# farm_add_test(NAME SOURCES a.cpp b.cpp LIBS lib...)
# One GoogleTest executable per test folder; its tests are discovered by CTest and each runs in
# a process of its own. The executable also runs whole once (NAME.whole, label "whole"): all its
# tests in one process, so that state one test leaves behind fails the next. Its main
# (tests/common/test_main.cpp) gives every process its own home, data and config folders.
function(farm_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} farm_test_main farm_options)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  add_test(NAME ${name}.whole COMMAND ${name})
  set_tests_properties(${name}.whole PROPERTIES LABELS whole TIMEOUT 1800)
endfunction()
