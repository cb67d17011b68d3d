# The window icon's pictures as PNG files, rendered from data/'s SVG files at
# build time: each size drawn on its own pixel grid from the picture drawn for
# it, every other from the scalable one.
#
#   driftdots_icon_pictures(DIR OUTPUTS SIZE...)
#
# renders DIR/driftdots-<SIZE>.png for each SIZE and sets OUTPUTS to their
# paths.
#
#   driftdots_icon_pixels(OUTPUT PNG...)
#
# writes the pictures' pixels into the C++ source OUTPUT (icon_pictures.h
# declares what it defines), in the order the PNG files are given.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
# Debian's python3, with its python3-pil: an interpreter found earlier on
# PATH, such as a pyenv or virtualenv one, may lack it.
find_program(DRIFTDOTS_PYTHON python3 HINTS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT DRIFTDOTS_PYTHON)
    find_program(DRIFTDOTS_PYTHON python3 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
endif()
execute_process(COMMAND ${DRIFTDOTS_PYTHON} -c "import PIL"
    RESULT_VARIABLE _pil_missing OUTPUT_QUIET ERROR_QUIET)
if(_pil_missing)
    message(FATAL_ERROR "${DRIFTDOTS_PYTHON} cannot import PIL (package python3-pil)")
endif()

function(driftdots_icon_pictures dir outputs)
    file(MAKE_DIRECTORY ${dir})
    set(pngs)
    foreach(size ${ARGN})
        if(size IN_LIST DRIFTDOTS_ICON_SIZES)
            set(svg ${PROJECT_SOURCE_DIR}/data/driftdots-${size}.svg)
        else()
            set(svg ${PROJECT_SOURCE_DIR}/data/driftdots.svg)
        endif()
        set(png ${dir}/driftdots-${size}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
            DEPENDS ${svg}
            COMMENT "Rendering the window icon's ${size} px picture")
        list(APPEND pngs ${png})
    endforeach()
    set(${outputs} ${pngs} PARENT_SCOPE)
endfunction()

function(driftdots_icon_pixels output)
    set(script ${PROJECT_SOURCE_DIR}/cmake/icon_pixels.py)
    add_custom_command(OUTPUT ${output}
        COMMAND ${DRIFTDOTS_PYTHON} ${script} ${output} ${ARGN}
        DEPENDS ${script} ${ARGN}
        COMMENT "Writing out the window icon's pixels")
endfunction()
