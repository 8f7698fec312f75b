# suite_add_test(name SOURCES a_test.cpp ... LIBS lib ...)
# One GoogleTest program registered with CTest. The program's main gives
# every run its own temporary registry folder.
function(suite_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_testmain GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
endfunction()

# suite_add_benchmark(name SOURCES ... LIBS ...): a Google Benchmark program run by `make bench`.
function(suite_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY SUITE_BENCHMARKS ${name})
endfunction()
