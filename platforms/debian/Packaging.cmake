# The Debian package, built by CPack from the install rules (`make package`).
# Debian wants its own copyright file and changelog in place of LICENSE, so
# the package takes the program component and a Debian one that plain
# installs leave out.
set(DRIFTDOTS_MAINTAINER "The driftdots developers <driftdots@example.org>"
    CACHE STRING "Maintainer of the Debian package, with an address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "${DRIFTDOTS_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop animation: one window shows a canvas on which coloured dots\n"
    "wander and rebound at the edges, while the colour of each dot drifts channel\n"
    "by channel. Start and stop it, add and remove dots, set the speed with a\n"
    "slider, and turn on trails.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DRIFTDOTS_MAINTAINER}")
# The Debian revision names the release the package is built for, as
# Debian's own packages built for several releases do: 1.0-1~deb12u1 on
# Debian 12, 1.0-1~deb13u1 on Debian 13, which sorts above it, so that an
# upgrade from 12 to 13 takes the newer build. The tilde sorts both below a
# plain 1.0-1, which is what a system that is no numbered release gets.
if(DRIFTDOTS_DEBIAN_RELEASE)
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1~deb${DRIFTDOTS_DEBIAN_RELEASE}u1)
else()
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The architecture the compiler builds for, as dpkg names it from the
# compiler's GNU triplet. CPack would take the build machine's own, which is
# wrong when cross-compiling. Written down for the package tests, which pick
# this build's package from a folder that may hold another architecture's.
find_program(DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE _target_triplet OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${DPKG_ARCHITECTURE} -t ${_target_triplet} -q DEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${CMAKE_BINARY_DIR}/debian-architecture "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}\n")
# What shlibdeps cannot see. The captions are drawn in the desktop's
# sans-serif, which must be a proportional face: where the Liberation fonts are
# the only ones, fontconfig makes it Liberation Mono, and Qt's own dependencies
# accept those in place of Debian's default, DejaVu. Qt loads the Wayland
# platform at run time; it lets the program run natively there (without it, Qt
# falls back to XWayland).
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program debian)

# The copyright file in Debian's machine-readable format, made from LICENSE:
# its terms indented by one space, with " ." for each empty line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${_licence}")
set(DRIFTDOTS_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${_licence}" "Permission is hereby granted" _terms_start)
string(SUBSTRING "${_licence}" ${_terms_start} -1 _terms)
string(STRIP "${_terms}" _terms)
string(REPLACE "\n\n" "\n.\n" _terms "${_terms}")
string(REPLACE "\n" "\n " DRIFTDOTS_LICENCE_TERMS "${_terms}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in debian/copyright @ONLY)

find_program(GZIP gzip REQUIRED)
execute_process(COMMAND date -u -R -d ${DRIFTDOTS_RELEASE_DATE}
    OUTPUT_VARIABLE DRIFTDOTS_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in debian/changelog.Debian @ONLY)
add_custom_command(OUTPUT debian/changelog.Debian.gz
    COMMAND ${GZIP} -n -9 -k -f changelog.Debian
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/debian
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian
    COMMENT "Compressing the Debian changelog")
add_custom_target(driftdots_debian_changelog ALL DEPENDS debian/changelog.Debian.gz)

install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
# CPack's strip keeps the compilers' .comment notes; Debian's own tooling
# removes them too, as lintian expects of a packaged binary.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:driftdots>\"
    COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT debian EXCLUDE_FROM_ALL)

include(CPack)
