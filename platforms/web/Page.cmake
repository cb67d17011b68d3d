# The program in the browser (`make web`): its page, installed into a folder
# any static web server can serve as it is (index.html and all it loads),
# and packed by CPack into driftdots-<version>-web.zip.

# The page's side of the program: the screen-reader mirrors' source, and
# what the page asks of the running program. It reaches Qt's accessibility
# through one private call, as a platform's own bridge does.
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_sources(driftdots PRIVATE ${CMAKE_CURRENT_LIST_DIR}/page_bridge.cpp)
target_link_libraries(driftdots PRIVATE Qt6::GuiPrivate)

# Linked for size, as Qt is compiled: binaryen's -Oz passes take about 5 %
# off the download, against the -O3 of the release flags, and emscripten's
# small allocator 3.6 kB against its default. Its JavaScript half makes no
# functions from strings (embind's otherwise do), which a page under a
# strict security policy may not run, and holds only what a browser's page
# needs.
target_link_options(driftdots PRIVATE -Oz -sDYNAMIC_EXECUTION=0 -sENVIRONMENT=web
    -sMALLOC=emmalloc)
# And minified by Closure Compiler, which also leaves out what the program
# never calls (emscripten's own minifier leaves it in): from 237 kB to 97 kB.
# It comes from npm, installed by platforms/web/web-tools, whose folder make
# passes; emscripten finds it through EM_CLOSURE_COMPILER.
if(NOT DRIFTDOTS_WEB_TOOLS)
    message(FATAL_ERROR "Set DRIFTDOTS_WEB_TOOLS to the folder `platforms/web/web-tools` prints")
endif()
set(_closure ${DRIFTDOTS_WEB_TOOLS}/node_modules/.bin/google-closure-compiler)
target_link_options(driftdots PRIVATE --closure 1
    "SHELL:--closure-args=--externs=${CMAKE_CURRENT_LIST_DIR}/closure-externs.js")
set_target_properties(driftdots PROPERTIES
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;EM_CLOSURE_COMPILER=${_closure}")
set_property(TARGET driftdots APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/closure-externs.js)
# binaryen's size passes run again until they find nothing more to take: 8
# kB of the compressed download, for some 12 s more on each link.
target_link_options(driftdots PRIVATE -sBINARYEN_EXTRA_PASSES=--converge)

# The page names the sizes of the two files it downloads, to show the
# download's progress whatever compression the server applies, and the
# build, after which its files' addresses and the service worker's cache are
# named; so it is written once the program is linked.
set(_page ${CMAKE_BINARY_DIR}/page)
set(_sources ${CMAKE_CURRENT_LIST_DIR}/page)
file(MAKE_DIRECTORY ${_page})
# What the page is written from, and the writing but for the version and
# the folder, which the newer page below changes.
set(_layout ${CMAKE_BINARY_DIR}/window-layout.txt)
set(_page_sources ${_sources}/index.html.in ${_sources}/page.css.in ${_sources}/sw.js.in
    ${_sources}/loader.js ${_sources}/controls.js ${_sources}/manifest.webmanifest.in ${_layout})
set(_write_page ${CMAKE_COMMAND}
    -DSOURCES=${_sources}
    -DPROGRAM=$<TARGET_FILE:driftdots>
    -DLAYOUT=${_layout}
    -DPROJECT_NAME=${PROJECT_NAME}
    "-DPROJECT_DESCRIPTION=${PROJECT_DESCRIPTION}")
add_custom_command(OUTPUT ${_page}/index.html ${_page}/page.css ${_page}/sw.js
    COMMAND ${_write_page} -DOUTPUT=${_page} -DPROJECT_VERSION=${PROJECT_VERSION}
        -P ${CMAKE_CURRENT_LIST_DIR}/WritePage.cmake
    DEPENDS driftdots ${_page_sources} ${CMAKE_CURRENT_LIST_DIR}/WritePage.cmake
    COMMENT "Writing the page")
# The installed page's icons, as PNG files, the sizes a phone's home screen
# and an install prompt take, with a palette; and favicon.ico, which the
# licences' text files, opened from a page at the top of a host, get.
driftdots_icon_pictures(${_page}/icons _rendered_icons 192 512)
set(_page_icons)
foreach(size 192 512)
    add_custom_command(OUTPUT ${_page}/icon-${size}.png
        COMMAND ${DRIFTDOTS_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/page_icon.py
            ${_page}/icons/driftdots-${size}.png ${_page}/icon-${size}.png
        DEPENDS ${_page}/icons/driftdots-${size}.png ${CMAKE_CURRENT_LIST_DIR}/page_icon.py
        COMMENT "Writing the page's ${size} px icon")
    list(APPEND _page_icons ${_page}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${_page}/favicon.ico
    COMMAND ${DRIFTDOTS_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/page_icon.py
        ${_page}/icons/driftdots-192.png ${_page}/favicon.ico
    DEPENDS ${_page}/icons/driftdots-192.png ${CMAKE_CURRENT_LIST_DIR}/page_icon.py
    COMMENT "Writing the page's favicon.ico")
list(APPEND _page_icons ${_page}/favicon.ico)
# Each file of the page and the program compressed beside it, as FILE.gz and
# FILE.br, for hosts that serve those to browsers that take them.
set(_compressed_sources ${_page}/index.html ${_page}/page.css ${_page}/sw.js
    ${_page}/manifest.webmanifest ${_page}/favicon.ico ${_sources}/loader.js
    ${_sources}/controls.js ${PROJECT_SOURCE_DIR}/data/driftdots.svg
    $<TARGET_FILE_DIR:driftdots>/driftdots.js $<TARGET_FILE_DIR:driftdots>/driftdots.wasm)
set(_compressed)
foreach(name index.html page.css sw.js manifest.webmanifest favicon.ico loader.js controls.js
        driftdots.svg driftdots.js driftdots.wasm)
    list(APPEND _compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz
        ${CMAKE_BINARY_DIR}/compressed/${name}.br)
endforeach()
add_custom_command(OUTPUT ${_compressed}
    COMMAND ${DRIFTDOTS_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/compress.py
        ${CMAKE_BINARY_DIR}/compressed ${_compressed_sources}
    DEPENDS driftdots ${_page}/index.html ${_page}/favicon.ico ${_sources}/loader.js
        ${_sources}/controls.js ${PROJECT_SOURCE_DIR}/data/driftdots.svg
        ${CMAKE_CURRENT_LIST_DIR}/compress.py
    COMMENT "Compressing the page's files with gzip and brotli")
add_custom_target(driftdots_page ALL DEPENDS ${_page}/index.html ${_page_icons} ${_compressed})
# The same page as a newer version would write it, which the test of the
# service worker serves in place of this one, as an upgraded server would.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page-newer/index.html
    COMMAND ${_write_page} -DOUTPUT=${CMAKE_BINARY_DIR}/page-newer
        -DPROJECT_VERSION=${PROJECT_VERSION}.1 -P ${CMAKE_CURRENT_LIST_DIR}/WritePage.cmake
    DEPENDS ${_page}/index.html
    COMMENT "Writing the page as a newer version, for the page's test")
add_custom_target(driftdots_page_newer ALL DEPENDS ${CMAKE_BINARY_DIR}/page-newer/index.html)
configure_file(${_sources}/licences.html.in ${_page}/licences.html @ONLY)
configure_file(${_sources}/manifest.webmanifest.in ${_page}/manifest.webmanifest @ONLY)

# driftdots.js, the program's JavaScript half, goes to the top of the folder
# by the install rule in window/; its WebAssembly half goes beside it.
install(FILES $<TARGET_FILE_DIR:driftdots>/driftdots.wasm
        ${_page}/index.html
        ${_page}/page.css
        ${_page}/sw.js
        ${_page}/manifest.webmanifest
        ${_sources}/loader.js
        ${_sources}/controls.js
        ${PROJECT_SOURCE_DIR}/data/driftdots.svg
    DESTINATION . COMPONENT program)
install(FILES ${_page_icons} DESTINATION . COMPONENT program)
install(FILES ${_compressed} DESTINATION . COMPONENT program)
# How to get the desktop program, which the page links to; browsers show
# .txt files as text.
foreach(doc debian windows)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/${doc}.md RENAME ${doc}.txt
        DESTINATION docs COMPONENT program)
endforeach()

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
