# cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<tree> -P check_format.cmake
# Fails, naming each place, where a C++ file of the tree is not as
# clang-format (with the tree's .clang-format) would write it.
file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/fuzz/*.cpp ${SOURCE_DIR}/fuzz/*.h
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h
  ${SOURCE_DIR}/web/*.cpp ${SOURCE_DIR}/web/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Not formatted as .clang-format asks; `clang-format -i <file>` mends it.")
endif()
