# The licence texts the Windows and the browser's packages ship with the Qt
# they carry, each from the file Debian ships with the package it comes from:
# QT_COPYRIGHT, LGPL3_TEXT and GPL3_TEXT, and driftdots_licence_file for the
# others. Configuring stops where one is missing.
macro(driftdots_licence_file variable path)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "${path} is missing: its package ships the licence to distribute")
    endif()
    set(${variable} ${path})
endmacro()

driftdots_licence_file(QT_COPYRIGHT /usr/share/doc/libqt6core6/copyright)
driftdots_licence_file(LGPL3_TEXT /usr/share/common-licenses/LGPL-3)
driftdots_licence_file(GPL3_TEXT /usr/share/common-licenses/GPL-3)
