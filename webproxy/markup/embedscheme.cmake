# Writes the markup scheme text INPUT into OUTPUT as the body of the C++
# function FUNCTION, so that the program carries it as a resource.
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" hexLength)
math(EXPR count "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${bytes}")
file(WRITE ${OUTPUT} "// Made by embedscheme.cmake from ${INPUT}.\n#include <string_view>\n\n"
  "namespace {\nconst char kBytes[${count}] = {${body}};\n}\n\n"
  "std::string_view ${FUNCTION}() {\n    return {kBytes, sizeof kBytes};\n}\n")
