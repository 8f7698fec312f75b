# Tests and benchmarks keep line tables and function names, enough for a
# failure's stack and a profile; the full debug information of their own
# files cost much of their build and was not read.
function(suite_line_tables_only target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# suite_test_support(name SOURCES a.cpp ... LIBS lib ...)
# Test helpers that several test programs list among their sources, compiled
# once: a test program that lists one of them links this object library
# instead. Declare it before the tests of its folder.
function(suite_test_support name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} GTest::gtest GTest::gmock)
  suite_line_tables_only(${name})
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path ${source} ABSOLUTE)
    set_property(GLOBAL PROPERTY SUITE_TEST_SUPPORT_${path} ${name})
  endforeach()
endfunction()

# The program `name` from `sources`, with the test supports among them
# linked rather than compiled again.
function(suite_add_program_with_supports name)
  set(sources)
  set(supports)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    get_property(support GLOBAL PROPERTY SUITE_TEST_SUPPORT_${path})
    if(support)
      list(APPEND supports ${support})
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${supports})
  suite_line_tables_only(${name})
endfunction()

# suite_add_test(name SOURCES a_test.cpp ... LIBS lib ...)
# One GoogleTest program registered with CTest. The program's main gives
# every run its own temporary registry folder, and each run gets a session
# bus of its own: servers that one test program starts register class names
# on the bus, and a program running beside it must not reach them (they keep
# their calls in the other program's registry).
find_program(SUITE_DBUS_RUN_SESSION dbus-run-session REQUIRED)
function(suite_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  suite_add_program_with_supports(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_testmain GTest::gtest GTest::gmock)
  # Test files are large: four to one unit (cmake/SuiteUnityBuild.cmake).
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 4)
  add_test(NAME ${name} COMMAND ${SUITE_DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
endfunction()

# suite_add_benchmark(name SOURCES ... LIBS ...): a Google Benchmark program run by `make bench`.
function(suite_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  suite_add_program_with_supports(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY SUITE_BENCHMARKS ${name})
endfunction()
