# cmake -DSOURCE_DIR=<tree> [-DREFUSALS=<layer:header,...|...>] [-DSTAMP=<file>]
#   -P check_includes.cmake
# Fails, naming each place, where a file under src/ or web/ of the tree
# includes a path that climbs out with "..": such an include would reach
# past a layer's include root to headers its arrows do not allow. Fails too
# where a file under src/<layer>/ includes a header that REFUSALS closes to
# that layer. Touches STAMP when there is none.
cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
  ${SOURCE_DIR}/web/*.cpp ${SOURCE_DIR}/web/*.h)
set(refusing_layers "")
if(DEFINED REFUSALS AND NOT REFUSALS STREQUAL "")
  string(REPLACE "|" ";" layer_refusals "${REFUSALS}")
  foreach(layer_refusal IN LISTS layer_refusals)
    string(REPLACE ":" ";" parts "${layer_refusal}")
    list(GET parts 0 layer)
    list(GET parts 1 headers)
    string(REPLACE "," ";" refused_${layer} "${headers}")
    list(APPEND refusing_layers ${layer})
  endforeach()
endif()
set(climbing "")
set(refused "")
foreach(file ${files})
  file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
  set(layer "")
  if(name MATCHES "^src/([^/]+)/")
    set(layer ${CMAKE_MATCH_1})
  endif()
  file(STRINGS ${file} lines)
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
      set(included ${CMAKE_MATCH_1})
      string(STRIP "${line}" include)
      if(included MATCHES "(^|[/\\\\])\\.\\.([/\\\\]|$)")
        string(APPEND climbing "\n  ${name}:${line_number}: ${include}")
      endif()
      if(layer IN_LIST refusing_layers AND included IN_LIST refused_${layer})
        string(APPEND refused "\n  ${name}:${line_number}: ${include}")
      endif()
    endif()
  endforeach()
endforeach()
if(climbing)
  message(FATAL_ERROR "An include climbs out with \"..\"; include by the layer's name instead "
    "(\"platform/fd_io.h\"), as its arrows allow:${climbing}")
endif()
if(refused)
  message(FATAL_ERROR "A layer includes a header closed to it (cmake/layers.cmake says which); "
    "the calculation draws nothing, so screen code belongs in a layer above it:${refused}")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
