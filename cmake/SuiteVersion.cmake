# suite_version_info(target "description"): the version information of a
# program or library, in its section ".qnversion", which
# platform/win/fileversion.h reads (GetFileVersionInfoW, VerQueryValueW).
set(SUITE_FILE_VERSION "1, 0, 0, 1")

function(suite_version_info target description)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [=[
// The version information of @target@, written by cmake/SuiteVersion.cmake.
[[gnu::section(".qnversion"), gnu::used]] static const char versionInformation[] =
    "FileVersion=@SUITE_FILE_VERSION@\n"
    "ProductVersion=@SUITE_FILE_VERSION@\n"
    "FileDescription=@description@\n";
]=] @ONLY)
  target_sources(${target} PRIVATE ${source})
endfunction()
