# Qt for Windows, as scripts/build-qt builds it (`scripts/build-qt windows`):
# shared DLLs, cross-compiled with Debian's mingw-w64 compilers, with only the
# modules and plugins the program and its tests use. The windows platform
# plugin comes with QtGui, and with it UI Automation (accessibility) and the
# vista style; offscreen is the platform the window tests run on.
# shellcheck shell=bash disable=SC2034

qt_name="Windows (x86_64, mingw-w64)"
qt_tools=(x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-windres)
qt_toolchain=$top/platforms/windows/mingw-w64-toolchain.cmake
qt_patches=
mingw=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || true)
qt_compilers=mingw-$mingw
qt_compiler_line="x86_64-w64-mingw32-g++-posix, Debian package g++-mingw-w64-x86-64-posix $mingw"

qt_options=(
    -DBUILD_SHARED_LIBS=ON
    -DFEATURE_accessibility=ON
    -DFEATURE_style_windowsvista=ON
    -DFEATURE_vulkan=OFF
    # FEATURE_opengl=OFF would leave Qt's dynamic OpenGL on.
    -DINPUT_opengl=no
    # Debian's tarball leaves out src/3rdparty/wintab, which tablet support
    # includes.
    -DFEATURE_tabletevent=OFF
    # qwindows.dll needs direct2d to link (its DirectWrite font database);
    # Direct2D 1.1 needs headers mingw-w64 lacks.
    -DFEATURE_direct2d1_1=OFF
    # No link time in the DLLs' headers, so that the same source gives the
    # same DLLs.
    -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp
    -DCMAKE_MODULE_LINKER_FLAGS=-Wl,--no-insert-timestamp
)

qt_check() { [ -f "$1/bin/Qt6Core.dll" ]; }
