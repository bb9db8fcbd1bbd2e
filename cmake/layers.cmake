# Each folder under src/ is one library, a layer. A layer's headers are
# reachable only through its include root, a folder in the build tree that
# holds nothing but a link named after the layer to its source folder. A
# library sees its own root and the roots of the layers it links, so an
# `#include "platform/..."` in a layer that does not link platform fails to
# compile.
set(MERIVS_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# The only arrows allowed between the layers: the toolkit links no other
# layer, platform implements the toolkit's ports, batch mode runs the
# analysis and its reports, reading outside data through sources. The shell's screens need no back end and no batch
# mode; only the program's main() chooses those and links them itself.
set(MERIVS_LAYER_LINKS_toolkit "")
set(MERIVS_LAYER_LINKS_analysis toolkit)
set(MERIVS_LAYER_LINKS_reports analysis toolkit)
set(MERIVS_LAYER_LINKS_platform toolkit)
set(MERIVS_LAYER_LINKS_sources analysis toolkit)
set(MERIVS_LAYER_LINKS_batch sources analysis reports toolkit)
set(MERIVS_LAYER_LINKS_shell reports analysis toolkit)

# Headers a layer may not include although its arrows reach them. The
# calculation's layer is shared by every edition, batch mode and the browser
# included, and draws nothing: the toolkit's console, screen and key headers
# are closed to it. The file store's port is open (an analysis is kept in a file).
set(MERIVS_LAYER_REFUSES_analysis
  toolkit/color_pair.h toolkit/console.h toolkit/devices.h toolkit/highlight_bar.h toolkit/keys.h
  toolkit/line_editor.h toolkit/notice_panel.h toolkit/panel.h toolkit/printer_stream.h
  toolkit/read_field.h toolkit/screen.h toolkit/user_colors.h toolkit/viewer.h)
set(MERIVS_LAYERS_WITH_REFUSALS analysis)

# Headers only their layer's own sources include, since they need what it
# links privately, and so not compiled alone: the toolkit's view of fmt's
# internals, which needs fmt.
set(MERIVS_LAYER_PRIVATE_HEADERS_toolkit fmt_internals.h)

# merivs_layer(<layer>) makes the library merivs_<layer> from
# src/<layer>/*.cpp, linking the layers its arrows name (made first).
function(merivs_layer layer)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  set(root ${MERIVS_LAYER_ROOTS}/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  add_library(merivs_${layer} STATIC ${sources})
  add_dependencies(merivs_${layer} merivs_include_check)
  target_include_directories(merivs_${layer} PUBLIC ${root})
  # The headers as a set, so that CMAKE_VERIFY_INTERFACE_HEADER_SETS compiles
  # each one alone with only what its layer links: a header no source of its
  # layer includes is held to the arrows too.
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${layer}/*.h)
  foreach(private_header ${MERIVS_LAYER_PRIVATE_HEADERS_${layer}})
    list(REMOVE_ITEM headers ${PROJECT_SOURCE_DIR}/src/${layer}/${private_header})
  endforeach()
  list(TRANSFORM headers REPLACE "^${PROJECT_SOURCE_DIR}/src/" "${root}/")
  target_sources(merivs_${layer} PUBLIC FILE_SET HEADERS BASE_DIRS ${root} FILES ${headers})
  foreach(linked ${MERIVS_LAYER_LINKS_${layer}})
    target_link_libraries(merivs_${layer} PUBLIC merivs_${linked})
  endforeach()
endfunction()

# No source under src/ or web/ includes a path with "..", which would reach
# round the include roots: the check runs before any layer is compiled, and
# again whenever one of those files changes.
file(GLOB_RECURSE MERIVS_CHECKED_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/web/*.cpp ${PROJECT_SOURCE_DIR}/web/*.h)
set(MERIVS_INCLUDE_STAMP ${CMAKE_BINARY_DIR}/includes_checked.stamp)
# The refusals as one argument: "layer:header,header|layer:header".
set(MERIVS_REFUSALS "")
foreach(layer ${MERIVS_LAYERS_WITH_REFUSALS})
  string(JOIN "," headers ${MERIVS_LAYER_REFUSES_${layer}})
  list(APPEND MERIVS_REFUSALS "${layer}:${headers}")
endforeach()
string(JOIN "|" MERIVS_REFUSALS ${MERIVS_REFUSALS})
add_custom_command(OUTPUT ${MERIVS_INCLUDE_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAMP=${MERIVS_INCLUDE_STAMP}
    -DREFUSALS=${MERIVS_REFUSALS}
    -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake ${PROJECT_SOURCE_DIR}/cmake/layers.cmake
    ${MERIVS_CHECKED_SOURCES}
  COMMENT "Checking that no include climbs out with .. or reaches a header its layer refuses" VERBATIM)
add_custom_target(merivs_include_check DEPENDS ${MERIVS_INCLUDE_STAMP})
