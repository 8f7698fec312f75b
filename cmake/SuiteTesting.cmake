# suite_add_test(name SOURCES a_test.cpp ... LIBS lib ...)
# One GoogleTest program registered with CTest. The program's main gives
# every run its own temporary registry folder, and each run gets a session
# bus of its own: servers that one test program starts register class names
# on the bus, and a program running beside it must not reach them (they keep
# their calls in the other program's registry).
find_program(SUITE_DBUS_RUN_SESSION dbus-run-session REQUIRED)
function(suite_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_testmain GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${SUITE_DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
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
