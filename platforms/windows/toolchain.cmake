# The program for 64-bit Windows, cross-built against the Qt for Windows that
# `scripts/build-qt windows` makes: pass the prefix that script prints as
# DRIFTDOTS_QT_WINDOWS (`make windows` does). Qt's tools (moc, rcc, uic) are
# the host's, and the tests run under Wine.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-toolchain.cmake)

if(NOT DRIFTDOTS_QT_WINDOWS)
    message(FATAL_ERROR "Set DRIFTDOTS_QT_WINDOWS to the prefix `scripts/build-qt windows` prints")
endif()
# Try-compiles read this file again, in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DRIFTDOTS_QT_WINDOWS)
list(APPEND CMAKE_FIND_ROOT_PATH ${DRIFTDOTS_QT_WINDOWS})
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The emulator finds the DLLs in Qt's folder and the compiler's, so the
# tests run from the build tree.
set(_dll_dirs --dll-dir=${DRIFTDOTS_QT_WINDOWS}/bin)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE _found OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${_found}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}")
    endif()
    get_filename_component(_found "${_found}" REALPATH)
    get_filename_component(_found "${_found}" DIRECTORY)
    list(APPEND _dll_dirs --dll-dir=${_found})
endforeach()
list(REMOVE_DUPLICATES _dll_dirs)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${_dll_dirs})
