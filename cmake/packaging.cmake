# How merivs is linked for shipping, installed and packaged.
#
#   cmake --install build                  bin/, share/merivs/, share/man/man1/, share/doc/merivs/
#                                          under CMAKE_INSTALL_PREFIX
#   cmake --preset package && cmake --build --preset package && cpack --preset package
#                                          build-package/merivs_<version>_<arch>.deb for /usr
#
# The program looks for its information pages under the prefix it was built
# for, so the files are installed to the same place; a package is made for
# the prefix of its build (the package preset sets /usr).

include(GNUInstallDirs)
include(CheckLinkerFlag)

# ---- Linking of the program -------------------------------------------------
# Dynamic loading and symbol binding of libstdc++, libm and libgcc_s were most
# of the time before the first frame. A static position-independent binary
# skips the dynamic loader altogether and keeps address randomisation; the
# program uses nothing of glibc that needs shared objects at run time (no name
# service, iconv or dlopen). The sanitizer runtimes need the dynamic loader.
if(NOT MERIVS_SANITIZE)
  check_linker_flag(CXX -static-pie MERIVS_HAS_STATIC_PIE)
  if(MERIVS_HAS_STATIC_PIE)
    target_link_options(merivs PRIVATE -static-pie)
  else()
    target_link_options(merivs PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endif()

# ---- Installation -----------------------------------------------------------
# The manual page and the Debian changelog are installed compressed, as
# man-db reads them and Debian policy asks; -n keeps the bytes reproducible.
find_program(MERIVS_GZIP gzip REQUIRED)
set(MERIVS_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/merivs.1.gz)
add_custom_command(OUTPUT ${MERIVS_MAN_PAGE}
  COMMAND ${MERIVS_GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/man/merivs.1 > ${MERIVS_MAN_PAGE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/merivs.1
  VERBATIM)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in
  ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(MERIVS_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${MERIVS_CHANGELOG}
  COMMAND ${MERIVS_GZIP} -9nc ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${MERIVS_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(merivs_docs ALL DEPENDS ${MERIVS_MAN_PAGE} ${MERIVS_CHANGELOG})

file(GLOB MERIVS_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/*)
install(TARGETS merivs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MERIVS_PAGES} DESTINATION ${CMAKE_INSTALL_DATADIR}/merivs)
install(FILES ${MERIVS_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md
  ${CMAKE_CURRENT_SOURCE_DIR}/examples/three-categories.txt
  ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${MERIVS_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME merivs)

# ---- The Debian package -------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merivs)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "merivs maintainers <maintainers@users.noreply.c-seed-bb68e952.example>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sustainable-growth analysis in an 80x25 colour terminal")
# CPack puts the summary first and indents the rest; an empty line is a new
# paragraph.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "merivs computes a company's sustainable growth rate from its debt
categories (amount and interest rate, up to ten), equity, tax rate,
dividends, earnings and assets, and shows, prints or saves a two-page
report. It runs as a full-screen menu program in any terminal of at least
80x25 characters, in the style of a DOS text-mode tool.

A batch mode analyses input files without the terminal and writes the
report as a listing, the disk report's bytes, JSON or CSV.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
