# The Windows packages, built by CPack from the install rules (`make
# windows`): a portable zip and an NSIS installer, each holding the program,
# every DLL it loads and the licences those come under.

# The DLLs, followed from the import tables at install time. Qt's platform
# plugin and style are loaded by name at run time, so they are named here.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-search-dirs
    OUTPUT_VARIABLE _search COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "libraries: =([^\n]*)" _ "${_search}")
string(REPLACE ":" ";" _compiler_libraries "${CMAKE_MATCH_1}")
find_program(OBJDUMP_MINGW x86_64-w64-mingw32-objdump REQUIRED)
find_path(WINE_SYSTEM_DLLS kernel32.dll
    PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(NOT CMAKE_STRIP)
    message(FATAL_ERROR "No strip for the target found")
endif()
string(CONCAT _bundle
    "set(BUNDLE_PROGRAM \"$<TARGET_FILE:driftdots>\")\n"
    "set(BUNDLE_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll)\n"
    "set(BUNDLE_QT_PLUGINS \"${DRIFTDOTS_QT_WINDOWS}/plugins\")\n"
    "set(BUNDLE_SEARCH_DIRS \"${DRIFTDOTS_QT_WINDOWS}/bin;${_compiler_libraries}\")\n"
    "set(BUNDLE_SYSTEM_DIR \"${WINE_SYSTEM_DLLS}\")\n"
    "set(BUNDLE_OBJDUMP \"${OBJDUMP_MINGW}\")\n"
    "set(BUNDLE_STRIP \"${CMAKE_STRIP}\")\n"
    "set(BUNDLE_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")\n"
    "include(\"${CMAKE_CURRENT_LIST_DIR}/BundleRuntime.cmake\")\n")
install(CODE "${_bundle}" COMPONENT runtime)

# The licences a distributor ships with those DLLs, from the files Debian
# ships with the packages they were built from. Windows opens files by their
# extension, hence .txt.
include(${PROJECT_SOURCE_DIR}/cmake/LicenceFiles.cmake)
driftdots_licence_file(GCC_RUNTIME_COPYRIGHT /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright)
driftdots_licence_file(MINGW_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright)
set(_licences ${CMAKE_INSTALL_DOCDIR})
# Qt: the LGPL 3 (which adds to the GPL 3), Debian's account of every part of
# qt6-base and its licence, and what this Qt was built from.
install(FILES ${LGPL3_TEXT} RENAME Qt-LGPL-3.txt DESTINATION ${_licences} COMPONENT runtime)
install(FILES ${GPL3_TEXT} RENAME Qt-GPL-3.txt DESTINATION ${_licences} COMPONENT runtime)
install(FILES ${QT_COPYRIGHT} RENAME Qt-copyright.txt DESTINATION ${_licences} COMPONENT runtime)
install(FILES ${DRIFTDOTS_QT_WINDOWS}/driftdots-qt-build.txt RENAME Qt-source.txt
    DESTINATION ${_licences} COMPONENT runtime)
# libstdc++ and libgcc: the GPL 3 with the GCC Runtime Library Exception,
# whose text this file holds.
install(FILES ${GCC_RUNTIME_COPYRIGHT} RENAME GCC-runtime-copyright.txt
    DESTINATION ${_licences} COMPONENT runtime)
# winpthreads, and the mingw-w64 start-up code linked into every program.
install(FILES ${MINGW_COPYRIGHT} RENAME mingw-w64-winpthreads-copyright.txt
    DESTINATION ${_licences} COMPONENT runtime)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "${DRIFTDOTS_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_STRIP_FILES ON)
# CPack stages each package; then the installer's list of its files is
# written (FileList.cmake), and every staged file is given the time
# SOURCE_DATE_EPOCH names, for the zip and the installer alike.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/FileList.cmake
    ${PROJECT_SOURCE_DIR}/cmake/StagedFileTimes.cmake)

# The installer: per machine, under Program Files (64-bit), with a Start menu
# shortcut and an entry among the installed programs. Its script is
# driftdots's own, NSIS.template.in, which CPack takes from the module path;
# these are the values it reads.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/window/driftdots.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/window/driftdots.ico)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# Named for the program, since the folder may hold other programs' files.
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall ${PROJECT_NAME}")
set(CPACK_NSIS_FILE_LIST ${PROJECT_NAME}-files.txt)
# The copyright line of the installer's version resource, as the program's.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _licence)
string(REGEX MATCH "Copyright \\(c\\) [^\n]+" CPACK_NSIS_LEGAL_COPYRIGHT "${_licence}")
# What an install takes on the disk, in KB, beyond the files as NSIS counts
# them (each in whole KB): the uninstaller it writes, about 150 KB, and the
# unused part of each file's last 4 KB cluster. The directory page and the
# check before anything is written both add it.
set(CPACK_NSIS_EXTRA_SIZE_KB 256)

include(CPack)
