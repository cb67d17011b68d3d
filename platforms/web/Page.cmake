# The program in the browser (`make web`): its page, installed into a folder
# any static web server can serve as it is (index.html and all it loads),
# and packed by CPack into driftdots-<version>-web.zip.

# Form1's size in CSS pixels. Qt's port shows a top-level window full-screen
# on its canvas, and the canvas fills the box the page gives it, so the box
# is the window's size.
set(DRIFTDOTS_WINDOW_WIDTH 449)
set(DRIFTDOTS_WINDOW_HEIGHT 280)

# Linked for size, as Qt is compiled: binaryen's -Oz passes take about 5 %
# off the download, against the -O3 of the release flags.
target_link_options(driftdots PRIVATE -Oz)

# The page names the sizes of the two files it downloads, to show the
# download's progress whatever compression the server applies, so it is
# written once the program is linked.
set(_page ${CMAKE_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${_page})
add_custom_command(OUTPUT ${_page}/index.html
    COMMAND ${CMAKE_COMMAND}
        -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/page/index.html.in
        -DOUTPUT=${_page}/index.html
        -DPROGRAM=$<TARGET_FILE:driftdots>
        -DPROJECT_NAME=${PROJECT_NAME}
        -DPROJECT_VERSION=${PROJECT_VERSION}
        "-DPROJECT_DESCRIPTION=${PROJECT_DESCRIPTION}"
        -DDRIFTDOTS_WINDOW_WIDTH=${DRIFTDOTS_WINDOW_WIDTH}
        -DDRIFTDOTS_WINDOW_HEIGHT=${DRIFTDOTS_WINDOW_HEIGHT}
        -P ${CMAKE_CURRENT_LIST_DIR}/WritePage.cmake
    DEPENDS driftdots ${CMAKE_CURRENT_LIST_DIR}/page/index.html.in
        ${CMAKE_CURRENT_LIST_DIR}/WritePage.cmake
    COMMENT "Writing the page")
add_custom_target(driftdots_page ALL DEPENDS ${_page}/index.html)
configure_file(${CMAKE_CURRENT_LIST_DIR}/page/licences.html.in ${_page}/licences.html @ONLY)

# driftdots.js, the program's JavaScript half, goes to the top of the folder
# by the install rule in window/; its WebAssembly half goes beside it.
install(FILES $<TARGET_FILE_DIR:driftdots>/driftdots.wasm
        ${_page}/index.html
        ${CMAKE_CURRENT_LIST_DIR}/page/loader.js
        ${PROJECT_SOURCE_DIR}/data/driftdots.svg
    DESTINATION . COMPONENT program)

# The licences, as the Windows packages ship them: the program's own, Qt's
# LGPL 3 with Debian's account of its source and what this Qt was built
# from, and emscripten's, whose runtime and C and C++ libraries are linked
# in. Browsers show .txt files as text.
include(${PROJECT_SOURCE_DIR}/cmake/LicenceFiles.cmake)
driftdots_licence_file(EMSCRIPTEN_COPYRIGHT /usr/share/doc/emscripten/copyright)
set(_licences ${CMAKE_INSTALL_DOCDIR})
install(FILES ${_page}/licences.html RENAME index.html DESTINATION ${_licences} COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE RENAME LICENSE.txt
    DESTINATION ${_licences} COMPONENT program)
install(FILES ${LGPL3_TEXT} RENAME Qt-LGPL-3.txt DESTINATION ${_licences} COMPONENT program)
install(FILES ${GPL3_TEXT} RENAME Qt-GPL-3.txt DESTINATION ${_licences} COMPONENT program)
install(FILES ${QT_COPYRIGHT} RENAME Qt-copyright.txt DESTINATION ${_licences} COMPONENT program)
install(FILES ${DRIFTDOTS_QT_WASM}/driftdots-qt-build.txt RENAME Qt-source.txt
    DESTINATION ${_licences} COMPONENT program)
install(FILES ${EMSCRIPTEN_COPYRIGHT} RENAME emscripten-copyright.txt
    DESTINATION ${_licences} COMPONENT program)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "${DRIFTDOTS_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-web)
set(CPACK_MONOLITHIC_INSTALL ON)
# Every staged file carries the time SOURCE_DATE_EPOCH names, as in the
# Windows zip.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StagedFileTimes.cmake)
include(CPack)
