# merivs_header_libraries(<target>) gives the target fmt (Debian's
# libfmt-dev) and fast_float (libfast-float-dev) as headers only, so that the
# program links nothing more. They come through an include root holding just
# their folders, not the rest of the system's headers, which the browser
# edition's compiler must not see. fmt is compiled in whole (FMT_HEADER_ONLY):
# the shortest digits use Dragonbox's table of powers, which is in fmt's
# implementation, not in its interface (src/toolkit/fmt_internals.h).
function(merivs_header_libraries target)
  set(root ${CMAKE_BINARY_DIR}/header-libraries)
  file(MAKE_DIRECTORY ${root})
  foreach(header fmt/format.h fast_float/fast_float.h)
    get_filename_component(library ${header} DIRECTORY)
    find_path(MERIVS_${library}_DIR ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(CREATE_LINK ${MERIVS_${library}_DIR}/${library} ${root}/${library} SYMBOLIC)
  endforeach()
  target_include_directories(${target} SYSTEM PRIVATE ${root})
  target_compile_definitions(${target} PRIVATE FMT_HEADER_ONLY)
endfunction()
