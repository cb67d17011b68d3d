# The program for the browser, built with Debian's emscripten against the Qt
# for WebAssembly that `scripts/build-qt web` makes: pass the prefix that
# script prints as DRIFTDOTS_QT_WASM (`make web` does). Qt's tools (moc, rcc,
# uic) are the host's, and the model's tests run under node.
if(NOT DRIFTDOTS_QT_WASM)
    message(FATAL_ERROR "Set DRIFTDOTS_QT_WASM to the prefix `scripts/build-qt web` prints")
endif()
# Try-compiles read this file again, in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DRIFTDOTS_QT_WASM)
# A build folder configured against another Qt (built by an older recipe)
# keeps where it found that one's packages; it must find this one's.
if(DEFINED CACHE{Qt6_DIR} AND NOT Qt6_DIR MATCHES "^${DRIFTDOTS_QT_WASM}/")
    get_cmake_property(_cached CACHE_VARIABLES)
    foreach(_variable IN LISTS _cached)
        if(_variable MATCHES "^Qt6[A-Za-z]*_DIR$")
            unset(${_variable} CACHE)
        endif()
    endforeach()
endif()

# Node 18 and later have fetch(), which emscripten 3.1.6's start-up code then
# uses for the .wasm beside the script, and fails on, as a path is no URL
# (emscripten issue 16915, fixed in 3.1.11); without fetch() it reads the
# file. Emscripten's own file keeps an emulator set before it.
find_program(DRIFTDOTS_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DRIFTDOTS_NODE} --no-experimental-fetch)
# The model's tests hold up to a million dots, more than emscripten's default
# 16 MB of memory; Qt asks the same for the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sALLOW_MEMORY_GROWTH=1")

# Qt checks the emscripten it was built with through an SDK folder; the
# build script installs one that stands in for Debian's emscripten.
set(ENV{EMSDK} ${DRIFTDOTS_QT_WASM}/emsdk)
set(QT_CHAINLOAD_TOOLCHAIN_FILE /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
include(${DRIFTDOTS_QT_WASM}/lib/cmake/Qt6/qt.toolchain.cmake)
