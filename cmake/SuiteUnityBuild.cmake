# Unity builds: each target's files are compiled a few to one unit (eight,
# four for test programs, set in `suite_add_test`), so the standard
# library's, Qt's and GoogleTest's headers are parsed once per group rather
# than once per file; parsing them was most of a file's compile time. An
# edited file compiles again with the others of its group. A target whose
# files clash when joined (two files defining the same name in an anonymous
# namespace, say) is named in SUITE_NO_UNITY_BUILD and compiled file by file.
set(SUITE_NO_UNITY_BUILD
  browser_bar_test editor_doc_test editor_docopen_test framework_text_test platform_led_test
  platform_ui_test webproxy_pages_test
  browser_bar editor_doc editor_views framework_text helpers_componentutils settings_pages
  webproxy_markup webproxy_pages webproxy_server)

# Every library and program defined in `dir` and below it is built as a unity build.
function(suite_unity_build dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target IN_LIST SUITE_NO_UNITY_BUILD)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    # g++ takes the joined files for headers and would warn of every
    # type in an anonymous namespace that another type uses.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    suite_unity_build(${subdir})
  endforeach()
endfunction()
