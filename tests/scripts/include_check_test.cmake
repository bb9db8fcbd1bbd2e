# cmake -DCHECK=<check_includes.cmake> -DWORK_DIR=<folder> -P include_check_test.cmake
# The include check over small trees: one whose includes all go by a layer's
# name passes; in another, every include that climbs out with ".." under src/
# or web/ is named with its file and line, and nothing else is; in a third, a
# header closed to a layer is named where that layer includes it, and only
# there.
file(REMOVE_RECURSE ${WORK_DIR})

function(write_tree root)
  file(WRITE ${root}/src/reports/disk_report.cpp
    "#include \"reports/disk_report.h\"\n\n#include <string>\n\n#include \"toolkit/console.h\"\n")
  file(WRITE ${root}/src/reports/disk_report.h "#pragma once\n")
  file(WRITE ${root}/web/main.cpp "#include \"browser_terminal.h\"\n")
  # Outside src/ and web/ the check has no say.
  file(WRITE ${root}/tests/disk_report_test.cpp "#include \"../src/reports/disk_report.h\"\n")
endfunction()

set(refusals "analysis:toolkit/console.h,toolkit/screen.h")

function(run_check root result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DREFUSALS=${refusals} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

write_tree(${WORK_DIR}/clean)
run_check(${WORK_DIR}/clean result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The clean tree was refused:\n${output}")
endif()

set(root ${WORK_DIR}/climbing)
write_tree(${root})
file(APPEND ${root}/src/reports/disk_report.cpp "#include \"../platform/fd_io.h\"\n")
file(APPEND ${root}/src/reports/disk_report.h "  #  include <../toolkit/keys.h>\n")
file(APPEND ${root}/web/main.cpp "#include \"shell/..\\platform/terminal.h\"\n")
# A name that merely holds two dots does not climb.
file(APPEND ${root}/web/main.cpp "#include \"page..h\"\n")
run_check(${root} result output)
if(result EQUAL 0)
  message(FATAL_ERROR "Includes that climb out with .. were let through")
endif()
foreach(place "src/reports/disk_report.cpp:6:" "src/reports/disk_report.h:2:" "web/main.cpp:2:")
  string(FIND "${output}" "${place}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The refusal does not name ${place}:\n${output}")
  endif()
endforeach()
foreach(innocent "web/main.cpp:3:" "tests/")
  string(FIND "${output}" "${innocent}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The refusal names ${innocent}, which does not climb out:\n${output}")
  endif()
endforeach()

set(root ${WORK_DIR}/refused)
write_tree(${root})
file(WRITE ${root}/src/analysis/growth.cpp
  "#include \"analysis/growth.h\"\n#include \"toolkit/figure_text.h\"\n#include \"toolkit/screen.h\"\n")
file(WRITE ${root}/src/analysis/growth.h "#pragma once\n#include \"toolkit/console.h\"\n")
run_check(${root} result output)
if(result EQUAL 0)
  message(FATAL_ERROR "Headers closed to the analysis layer were let through")
endif()
foreach(place "src/analysis/growth.cpp:3:" "src/analysis/growth.h:2:")
  string(FIND "${output}" "${place}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The refusal does not name ${place}:\n${output}")
  endif()
endforeach()
# The reports layer may include the console; another header is open to analysis.
foreach(innocent "src/reports/" "src/analysis/growth.cpp:2:")
  string(FIND "${output}" "${innocent}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The refusal names ${innocent}, which is allowed:\n${output}")
  endif()
endforeach()
