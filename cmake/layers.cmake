# Each folder under src/ is one library, a layer. A layer's headers are
# reachable only through its include root, a folder in the build tree that
# holds nothing but a link named after the layer to its source folder. A
# library sees its own root and the roots of the layers it links, so an
# `#include "platform/..."` in a layer that does not link platform fails to
# compile.
set(MERIVS_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# merivs_layer(<layer> [<linked layer>...]) makes the library merivs_<layer>
# from src/<layer>/*.cpp, linking the layers named after it.
function(merivs_layer layer)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
  set(root ${MERIVS_LAYER_ROOTS}/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  add_library(merivs_${layer} STATIC ${sources})
  target_include_directories(merivs_${layer} PUBLIC ${root})
  foreach(linked ${ARGN})
    target_link_libraries(merivs_${layer} PUBLIC merivs_${linked})
  endforeach()
endfunction()
