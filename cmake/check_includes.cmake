# cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P check_includes.cmake
# Fails, naming each place, where a file under src/ or web/ of the tree
# includes a path that climbs out with "..": such an include would reach
# past a layer's include root to headers its arrows do not allow. Touches
# STAMP when there is none.
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
  ${SOURCE_DIR}/web/*.cpp ${SOURCE_DIR}/web/*.h)
set(climbing "")
foreach(file ${files})
  file(STRINGS ${file} lines)
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
      if(CMAKE_MATCH_1 MATCHES "(^|[/\\\\])\\.\\.([/\\\\]|$)")
        file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
        string(STRIP "${line}" include)
        string(APPEND climbing "\n  ${name}:${line_number}: ${include}")
      endif()
    endif()
  endforeach()
endforeach()
if(climbing)
  message(FATAL_ERROR "An include climbs out with \"..\"; include by the layer's name instead "
    "(\"platform/fd_io.h\"), as its arrows allow:${climbing}")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
