# Writes the page, its style and its service worker from their templates
# once the program is linked: with the window's size from the layout the
# build wrote, which the page's box takes; the sizes of the program's two
# files, which the page counts its download's progress against; and the
# build's name, a hash of everything the page loads, after which the
# worker's cache is named.
#
#   cmake -DSOURCES=<page sources> -DOUTPUT=<dir> -DPROGRAM=<path>/driftdots.js
#         -DLAYOUT=<path>/window-layout.txt -D... -P WritePage.cmake
file(STRINGS ${LAYOUT} _window REGEX "^window ")
if(NOT _window MATCHES "^window [^ ]+ ([0-9]+) ([0-9]+)$")
    message(FATAL_ERROR "${LAYOUT} has no line \"window NAME WIDTH HEIGHT\"")
endif()
set(DRIFTDOTS_WINDOW_WIDTH ${CMAKE_MATCH_1})
set(DRIFTDOTS_WINDOW_HEIGHT ${CMAKE_MATCH_2})
get_filename_component(_dir ${PROGRAM} DIRECTORY)
get_filename_component(_name ${PROGRAM} NAME_WE)
file(SIZE ${PROGRAM} DRIFTDOTS_JS_BYTES)
file(SIZE ${_dir}/${_name}.wasm DRIFTDOTS_WASM_BYTES)
set(_hashes "")
foreach(file ${PROGRAM} ${_dir}/${_name}.wasm ${SOURCES}/index.html.in ${SOURCES}/page.css.in
        ${SOURCES}/loader.js ${SOURCES}/controls.js ${SOURCES}/sw.js.in
        ${SOURCES}/manifest.webmanifest.in ${LAYOUT})
    file(SHA256 ${file} _hash)
    string(APPEND _hashes ${_hash})
endforeach()
string(APPEND _hashes ${PROJECT_VERSION})
string(SHA256 _hash "${_hashes}")
string(SUBSTRING ${_hash} 0 12 DRIFTDOTS_BUILD)
configure_file(${SOURCES}/index.html.in ${OUTPUT}/index.html @ONLY)
configure_file(${SOURCES}/page.css.in ${OUTPUT}/page.css @ONLY)
configure_file(${SOURCES}/sw.js.in ${OUTPUT}/sw.js @ONLY)
