# CPack pre-build script: for the installer, the list of the files it puts in
# the install folder, kept there with them. The installer moves, replaces and
# removes only what such a list names, and its uninstaller too, so that a
# folder shared with other files (a user's documents) keeps them. Its first
# line names the version, from which an interrupted install's next run writes
# the installed-programs entry; then one path a line, relative to the folder,
# the uninstaller and the list itself included. CRLF, for Windows' editors.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
    "${CPACK_TEMPORARY_DIRECTORY}/*")
list(APPEND _files "${CPACK_NSIS_UNINSTALL_NAME}.exe" "${CPACK_NSIS_FILE_LIST}")
list(REMOVE_DUPLICATES _files)
list(SORT _files)
string(REPLACE "/" "\\" _files "${_files}")
list(JOIN _files "\r\n" _lines)
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/${CPACK_NSIS_FILE_LIST}"
    "${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION}\r\n${_lines}\r\n")
