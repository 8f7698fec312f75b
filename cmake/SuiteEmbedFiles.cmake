# suite_embed_files(target FUNCTION name FILES a.gif ...): the program
# carries the files' bytes as resources. The generated source, added to
# `target`, defines
#     std::optional<std::string_view> name(std::string_view resource);
# which gives the bytes of the file whose name without its extension is
# `resource` (matched without regard to case, as resource names are), and
# nothing for another name. Run with -P, this file writes that source.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DOUTPUT=file.cpp -DFUNCTION=name -DINPUTS=a;b
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(input IN LISTS INPUTS)
    get_filename_component(resource ${input} NAME_WLE)
    file(READ ${input} bytes HEX)
    string(LENGTH "${bytes}" hexLength)
    math(EXPR count "${hexLength} / 2")
    if(count EQUAL 0)
      string(APPEND entries "    {\"${resource}\", {}},\n")
    else()
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${bytes}")
      string(APPEND arrays "const char kBytes${index}[${count}] = {${body}};\n")
      string(APPEND entries "    {\"${resource}\", {kBytes${index}, sizeof kBytes${index}}},\n")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE ${OUTPUT}
    "// Made by SuiteEmbedFiles.cmake.\n#include <cstddef>\n#include <optional>\n#include <string_view>\n\n"
    "namespace ${FUNCTION}_files {\n${arrays}\n"
    "struct Entry {\n    std::string_view name;\n    std::string_view bytes;\n};\n"
    "const Entry kEntries[] = {\n${entries}};\n\n"
    "bool sameName(std::string_view a, std::string_view b) {\n"
    "    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };\n"
    "    if (a.size() != b.size())\n        return false;\n"
    "    for (std::size_t i = 0; i < a.size(); ++i)\n"
    "        if (lower(a[i]) != lower(b[i]))\n            return false;\n"
    "    return true;\n}\n} // namespace ${FUNCTION}_files\n\n"
    "std::optional<std::string_view> ${FUNCTION}(std::string_view resource) {\n"
    "    for (const auto& entry : ${FUNCTION}_files::kEntries)\n"
    "        if (${FUNCTION}_files::sameName(entry.name, resource))\n"
    "            return entry.bytes;\n"
    "    return std::nullopt;\n}\n")
  return()
endif()

set(SUITE_EMBED_FILES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(suite_embed_files target)
  cmake_parse_arguments(ARG "" "FUNCTION" "FILES" ${ARGN})
  set(inputs)
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(path ${file} ABSOLUTE)
    list(APPEND inputs ${path})
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${ARG_FUNCTION}.cpp)
  string(REPLACE ";" "$<SEMICOLON>" inputList "${inputs}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DFUNCTION=${ARG_FUNCTION}
            "-DINPUTS=${inputList}" -P ${SUITE_EMBED_FILES_SCRIPT}
    DEPENDS ${inputs} ${SUITE_EMBED_FILES_SCRIPT}
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
