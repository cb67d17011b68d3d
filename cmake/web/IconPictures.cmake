# The window icon's pictures for the program in the browser, rendered from
# data/'s SVG files at build time, since Qt for the browser reads no SVG:
# _icon_base and _icon_files, for qt_add_resources, as on Windows. Each size
# drawn on its own pixel grid comes from its picture, the rest from the
# scalable one.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(_icon_base ${CMAKE_CURRENT_BINARY_DIR}/icon-png)
file(MAKE_DIRECTORY ${_icon_base})
set(_icon_files)
foreach(size ${DRIFTDOTS_ICON_SIZES} ${DRIFTDOTS_ICON_SIZES_SCALED})
    if(size IN_LIST DRIFTDOTS_ICON_SIZES)
        set(svg ${PROJECT_SOURCE_DIR}/data/driftdots-${size}.svg)
    else()
        set(svg ${PROJECT_SOURCE_DIR}/data/driftdots.svg)
    endif()
    set(png ${_icon_base}/driftdots-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Rendering the ${size} px picture for the browser")
    list(APPEND _icon_files ${png})
endforeach()
