# What `cmake --install build --prefix P` puts where a Unix user looks: the
# programs in P/bin, the manual pages in P/share/man/man1, the libraries'
# include files in P/share/qbkit/include (qbrun carries them built in as
# well), the examples and the programmer's reference in P/share/doc/qbkit.
# `cpack -G DEB` in the build folder makes a Debian package of the same.
include(GNUInstallDirs)

install(TARGETS qbrun sidix nestview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${QBKIT_INCLUDE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/qbkit/include)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/docs/README.md ${PROJECT_SOURCE_DIR}/docs/calls.md
              ${PROJECT_SOURCE_DIR}/docs/corelib.md ${PROJECT_SOURCE_DIR}/docs/formlib.md
              ${PROJECT_SOURCE_DIR}/docs/errlib.md ${PROJECT_SOURCE_DIR}/docs/daylib.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME qbkit)
set(CPACK_PACKAGE_VENDOR "qbkit")
set(CPACK_PACKAGE_CONTACT "qbkit <qbkit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "QuickBASIC toolkit: qbrun, a QuickBASIC 4.5 host on a modelled PC, sidix and nestview")
set(CPACK_PACKAGE_DESCRIPTION
    "qbkit runs QuickBASIC 4.5 programs for MS-DOS, and the routine libraries they call, on a "
    "modelled PC in a Unix terminal or in stream mode; sidix converts MASM routines for the "
    "QuickBASIC 4 CALL rules, nestview lists a BASIC source by IF nesting.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The dependencies are the Debian packages of the shared libraries the
# programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libchafa and libpng are loaded when first needed, not linked, so
# dpkg-shlibdeps does not see them: the packages that hold them are named here.
find_program(DPKG_QUERY dpkg-query)
if(DPKG_QUERY)
  foreach(library ${QBKIT_LOADED_LIBRARIES})
    execute_process(COMMAND ${DPKG_QUERY} -S ${library} OUTPUT_VARIABLE owner ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "^[^:]+" package "${owner}")
    if(package)
      list(APPEND loaded_packages ${package})
    endif()
  endforeach()
  list(JOIN loaded_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
