# Runs a manual page formatter in lint mode; any output at all fails.
execute_process(COMMAND ${TOOL} ${ARGS} ${PAGE}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "${TOOL} on ${PAGE} (status ${status}):\n${out}")
endif()
