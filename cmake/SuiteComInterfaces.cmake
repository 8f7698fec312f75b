# suite_com_interfaces(folder ...): the descriptor, the method stubs and the
# proxy of every interface table declared in a header of these folders
# (a line that begins "COM_INTERFACE_TABLE(Name"), compiled once in a file
# written for that header, rather than in every file that includes it
# (platform/com/interfacedefinitions.h). They make the static library
# suite_com_interfaces, which every user of platform_com links: a program
# takes from it the interfaces its code refers to. A table declared in a
# source file is defined there with COM_INTERFACE_DEFINITIONS; a header that
# first declares a table joins at the next configuration (`make build`
# configures every time).
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)

function(suite_com_interfaces)
  set(written)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
      ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(header IN LISTS headers)
      file(STRINGS ${PROJECT_SOURCE_DIR}/${header} tables REGEX "^COM_INTERFACE_TABLE\\([A-Za-z0-9_]+")
      if(NOT tables)
        continue()
      endif()
      set(content "#include \"platform/com/interfacedefinitions.h\"\n#include \"${header}\"\n\n")
      foreach(table IN LISTS tables)
        string(REGEX REPLACE "^COM_INTERFACE_TABLE\\(([A-Za-z0-9_]+).*" "\\1" interface "${table}")
        string(APPEND content "COM_INTERFACE_DEFINITIONS(${interface});\n")
      endforeach()
      # A table added to or taken from this header configures the build again.
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/${header})
      string(MAKE_C_IDENTIFIER ${header} name)
      set(file ${PROJECT_BINARY_DIR}/cominterfaces/${name}.cpp)
      # Rewritten only when it changes, so that a new configuration compiles nothing again.
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
      list(APPEND written ${file})
    endforeach()
  endforeach()
  add_library(suite_com_interfaces STATIC ${written})
  # The headers' own includes, Qt's among them, but no Qt library: a program
  # without a window system stays without one.
  target_include_directories(suite_com_interfaces PRIVATE ${PROJECT_SOURCE_DIR}
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(suite_com_interfaces PRIVATE
    $<TARGET_PROPERTY:Qt6::Core,INTERFACE_COMPILE_DEFINITIONS>)
  target_compile_options(suite_com_interfaces PRIVATE
    $<TARGET_PROPERTY:Qt6::Core,INTERFACE_COMPILE_OPTIONS>)
  # Linked after platform_com by its users, whose code refers to the interfaces.
  target_link_libraries(platform_com INTERFACE suite_com_interfaces)
endfunction()
