# Writes the page from its template once the program is linked, with the
# sizes of the program's two files, which the page counts its download's
# progress against.
#
#   cmake -DTEMPLATE=... -DOUTPUT=... -DPROGRAM=<path>/driftdots.js -D... -P WritePage.cmake
get_filename_component(_dir ${PROGRAM} DIRECTORY)
get_filename_component(_name ${PROGRAM} NAME_WE)
file(SIZE ${PROGRAM} DRIFTDOTS_JS_BYTES)
file(SIZE ${_dir}/${_name}.wasm DRIFTDOTS_WASM_BYTES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
