# The Windows program's pictures, rendered from data/'s SVG files at build
# time: Qt for Windows has no SVG image plugin, so the window icon is read
# from PNG files compiled into the program (_icon_base and _icon_files, for
# qt_add_resources), and Explorer, the Start menu and the installed-programs
# list take the multi-size .ico in the program file's resources, beside its
# version information.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)

# The sizes a Windows .ico carries, up to the 256 px of large icon views.
set(_ico_sizes 16 24 32 48 256)

set(_icon_base ${CMAKE_CURRENT_BINARY_DIR}/icon-png)
file(MAKE_DIRECTORY ${_icon_base})
set(_icon_files)
set(_ico_pictures)
set(_sizes ${DRIFTDOTS_ICON_SIZES} ${DRIFTDOTS_ICON_SIZES_SCALED} ${_ico_sizes})
list(REMOVE_DUPLICATES _sizes)
foreach(size ${_sizes})
    # Each size drawn on its own pixel grid from its picture, the rest from
    # the scalable one.
    if(size IN_LIST DRIFTDOTS_ICON_SIZES)
        set(svg ${PROJECT_SOURCE_DIR}/data/driftdots-${size}.svg)
    else()
        set(svg ${PROJECT_SOURCE_DIR}/data/driftdots.svg)
    endif()
    set(png ${_icon_base}/driftdots-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Rendering the ${size} px picture for Windows")
    if(size IN_LIST DRIFTDOTS_ICON_SIZES OR size IN_LIST DRIFTDOTS_ICON_SIZES_SCALED)
        list(APPEND _icon_files ${png})
    endif()
    if(size IN_LIST _ico_sizes)
        # Windows reads the 256 px entry as PNG; the others as bitmaps, which
        # every reader of .ico files takes.
        if(size EQUAL 256)
            list(APPEND _ico_pictures --raw=${png})
        else()
            list(APPEND _ico_pictures ${png})
        endif()
        list(APPEND _ico_depends ${png})
    endif()
endforeach()

set(_ico ${CMAKE_CURRENT_BINARY_DIR}/driftdots.ico)
add_custom_command(OUTPUT ${_ico}
    COMMAND ${ICOTOOL} --create --output=${_ico} ${_ico_pictures}
    DEPENDS ${_ico_depends}
    COMMENT "Making the program's .ico")

# The version resource, from the one project version: Windows wants four
# numbers.
foreach(part MAJOR MINOR PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
        list(APPEND _version_numbers 0)
    else()
        list(APPEND _version_numbers ${PROJECT_VERSION_${part}})
    endif()
endforeach()
list(JOIN _version_numbers "," DRIFTDOTS_VERSION_NUMBERS)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _licence)
string(REGEX MATCH "Copyright \\(c\\) [^\n]+" DRIFTDOTS_COPYRIGHT_LINE "${_licence}")
set(DRIFTDOTS_ICO ${_ico})
configure_file(${CMAKE_CURRENT_LIST_DIR}/driftdots.rc.in driftdots.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/driftdots.rc
    PROPERTIES OBJECT_DEPENDS ${_ico})
target_sources(driftdots PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/driftdots.rc)
