# suite_thread_sanitize_programs(dir): every program made in dir and below gets
# threadsanitizerclone.cpp, so that it can start other programs through
# QProcess under clang 14's ThreadSanitizer.
function(suite_thread_sanitize_programs dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/threadsanitizerclone.cpp)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    suite_thread_sanitize_programs(${subdir})
  endforeach()
endfunction()
