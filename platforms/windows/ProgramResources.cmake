# The Windows program's own pictures: Explorer, the Start menu and the
# installed-programs list take the multi-size .ico in the program file's
# resources, beside its version information. Its pictures are the window
# icon's (_icon_base), with the sizes only the .ico has rendered beside them.
find_program(ICOTOOL icotool REQUIRED)

# The sizes a Windows .ico carries, up to the 256 px of large icon views.
set(_ico_sizes 16 24 32 48 256)
set(_ico_only ${_ico_sizes})
list(REMOVE_ITEM _ico_only ${DRIFTDOTS_ICON_SIZES_ALL})
driftdots_icon_pictures(${_icon_base} _ico_only_pngs ${_ico_only})
set(_ico_pictures)
set(_ico_depends)
foreach(size ${_ico_sizes})
    set(png ${_icon_base}/driftdots-${size}.png)
    # Windows reads the 256 px entry as PNG; the others as bitmaps, which
    # every reader of .ico files takes.
    if(size EQUAL 256)
        list(APPEND _ico_pictures --raw=${png})
    else()
        list(APPEND _ico_pictures ${png})
    endif()
    list(APPEND _ico_depends ${png})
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
