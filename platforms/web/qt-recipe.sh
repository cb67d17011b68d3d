# Qt for WebAssembly, as scripts/build-qt builds it (`scripts/build-qt web`):
# static libraries, built with Debian's emscripten and binaryen.
# shellcheck shell=bash disable=SC2034

qt_name="WebAssembly (static, single-threaded)"
qt_tools=(emcc em++ node wasm-opt /usr/bin/python3)
qt_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
qt_patches=$top/platforms/web/qt-patches
emscripten=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || true)
binaryen=$(dpkg-query -W -f='${Version}' binaryen 2>/dev/null || true)
qt_compilers=emscripten-$emscripten-binaryen-$binaryen
qt_compiler_line="Debian's emscripten $emscripten, with binaryen $binaryen"

# Static and single-threaded, as Qt's WebAssembly port is without special
# server headers, with only the modules the program uses: Core, Gui, Widgets.
# OpenGL stays, as the port's platform plugin is built with it, for windows
# of OpenGL content; a window of widgets it shows through a 2D canvas
# (qt-patches/0006-a-2d-canvas-and-only-what-changed.patch).
qt_options=(
    -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
    -DBUILD_SHARED_LIBS=OFF
    -DFEATURE_thread=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_imageformat_bmp=OFF
    -DFEATURE_imageformat_ppm=OFF
    -DFEATURE_imageformat_xbm=OFF
    # Every byte is downloaded before the window shows: compiled for size,
    # and without the parts of Qt the program never reaches, which the
    # linker cannot drop by itself while Qt's own code names them.
    -DFEATURE_optimize_size=ON
    # Widgets: the program uses plain widgets, buttons, a check box, labels,
    # a scroll bar (which needs the slider) and tooltips, all with plain
    # text, in the Fusion style. The button group and group box stay, as the
    # buttons include them.
    -DFEATURE_style_windows=OFF
    -DFEATURE_style_stylesheet=OFF
    -DFEATURE_graphicsview=OFF
    -DFEATURE_graphicseffect=OFF
    -DFEATURE_effects=OFF
    -DFEATURE_filedialog=OFF
    -DFEATURE_fontdialog=OFF
    -DFEATURE_colordialog=OFF
    -DFEATURE_inputdialog=OFF
    -DFEATURE_progressdialog=OFF
    -DFEATURE_errormessage=OFF
    -DFEATURE_wizard=OFF
    -DFEATURE_mdiarea=OFF
    -DFEATURE_dockwidget=OFF
    -DFEATURE_contextmenu=OFF
    -DFEATURE_textedit=OFF
    -DFEATURE_textbrowser=OFF
    -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_calendarwidget=OFF
    -DFEATURE_datetimeedit=OFF
    -DFEATURE_spinbox=OFF
    -DFEATURE_lineedit=OFF
    -DFEATURE_tabbar=OFF
    -DFEATURE_tabwidget=OFF
    -DFEATURE_toolbox=OFF
    -DFEATURE_splitter=OFF
    -DFEATURE_statusbar=OFF
    -DFEATURE_splashscreen=OFF
    -DFEATURE_lcdnumber=OFF
    -DFEATURE_dial=OFF
    -DFEATURE_sizegrip=OFF
    -DFEATURE_rubberband=OFF
    -DFEATURE_keysequenceedit=OFF
    -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_scroller=OFF
    -DFEATURE_whatsthis=OFF
    -DFEATURE_stackedwidget=OFF
    -DFEATURE_radiobutton=OFF
    -DFEATURE_progressbar=OFF
    -DFEATURE_formlayout=OFF
    -DFEATURE_statustip=OFF
    # Gui: no rich text, documents, PDF, movies, tray icon, undo stack or
    # tablets. The platform plugin needs the MIME type classes.
    -DFEATURE_texthtmlparser=OFF
    -DFEATURE_cssparser=OFF
    -DFEATURE_pdf=OFF
    -DFEATURE_textodfwriter=OFF
    -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_movie=OFF
    -DFEATURE_systemtrayicon=OFF
    -DFEATURE_sessionmanager=OFF
    -DFEATURE_undocommand=OFF
    -DFEATURE_undostack=OFF
    -DFEATURE_undogroup=OFF
    -DFEATURE_standarditemmodel=OFF
    -DFEATURE_tabletevent=OFF
    # Core: no XML, processes, shared memory, file watching, other
    # calendars, proxy models or gestures.
    -DFEATURE_xmlstream=OFF
    -DFEATURE_xmlstreamreader=OFF
    -DFEATURE_xmlstreamwriter=OFF
    -DFEATURE_sharedmemory=OFF
    -DFEATURE_systemsemaphore=OFF
    -DFEATURE_process=OFF
    -DFEATURE_filesystemwatcher=OFF
    -DFEATURE_jalalicalendar=OFF
    -DFEATURE_hijricalendar=OFF
    -DFEATURE_islamiccivilcalendar=OFF
    -DFEATURE_sortfilterproxymodel=OFF
    -DFEATURE_identityproxymodel=OFF
    -DFEATURE_transposeproxymodel=OFF
    -DFEATURE_concatenatetablesproxymodel=OFF
    -DFEATURE_stringlistmodel=OFF
    -DFEATURE_gestures=OFF
    # Nor what the window never asks for, though Qt builds it in: the MIME
    # database (339 kB of the compressed download; nothing here looks up a
    # type), the fast SHA-3, time zones, animations, settings, translations,
    # recorded pictures, desktop services and PNG files (the window icon is
    # compiled in as pixels). Without harfbuzz Qt lays text out with its own
    # basic shaper, which places the window's Latin captions the same to
    # below a pixel. Qt 6.4 does not build without regular expressions, CBOR
    # reading or drag and drop.
    -DFEATURE_mimetype_database=OFF
    -DFEATURE_sha3_fast=OFF
    -DFEATURE_harfbuzz=OFF
    -DFEATURE_timezone=OFF
    -DFEATURE_animation=OFF
    -DFEATURE_settings=OFF
    -DFEATURE_translation=OFF
    -DFEATURE_picture=OFF
    -DFEATURE_desktopservices=OFF
    -DFEATURE_png=OFF
    # Nor easing curves (with animations off, nothing eases), libraries
    # loaded at run time (the program is one static module), the table of
    # colour names (the window names no colour by name) or image format
    # plugins (it reads no image file): 65 kB of the compressed download.
    # Date and time strings cannot go in Qt 6.4: CBOR values write them.
    -DFEATURE_easingcurve=OFF
    -DFEATURE_library=OFF
    -DFEATURE_colornames=OFF
    -DFEATURE_imageformatplugin=OFF
    # Nor item views, menus, tool bars, main windows, message boxes and the
    # rest below, which Qt's accessibility and styles reach for the widgets
    # that have them (the fifth patch lets Qt build without them). Nor
    # validators, images' text and masks, temporary files, process
    # environments or proxy models. XPM images
    # stay: drag and drop, which Qt 6.4 cannot leave out, is built on them.
    -DFEATURE_itemviews=OFF
    -DFEATURE_treewidget=OFF
    -DFEATURE_listwidget=OFF
    -DFEATURE_tablewidget=OFF
    -DFEATURE_listview=OFF
    -DFEATURE_tableview=OFF
    -DFEATURE_treeview=OFF
    -DFEATURE_columnview=OFF
    -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_completer=OFF
    -DFEATURE_fscompleter=OFF
    -DFEATURE_mainwindow=OFF
    -DFEATURE_toolbar=OFF
    -DFEATURE_menubar=OFF
    -DFEATURE_toolbutton=OFF
    -DFEATURE_menu=OFF
    -DFEATURE_resizehandler=OFF
    -DFEATURE_messagebox=OFF
    -DFEATURE_dialogbuttonbox=OFF
    -DFEATURE_validator=OFF
    -DFEATURE_image_heuristic_mask=OFF
    -DFEATURE_image_text=OFF
    -DFEATURE_imageio_text_loading=OFF
    -DFEATURE_temporaryfile=OFF
    -DFEATURE_processenvironment=OFF
    -DFEATURE_proxymodel=OFF
)

# emcc runs the first python3 on PATH, which may lack Debian's modules;
# emscripten's JavaScript tools need Debian's node modules (acorn), which a
# node from elsewhere does not search for.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Qt finds emscripten through an SDK folder, when Qt is built and again when
# a program is configured with it: EMSCRIPTEN_ROOT in its .emscripten names
# the folder that holds emcc and cmake/. Debian's emscripten is no such SDK,
# so a folder of links stands in for one; it is installed with Qt, as
# <prefix>/emsdk.
qt_prepare() {
    export EMSDK=$1/emsdk
    mkdir -p "$EMSDK/emscripten"
    echo "EMSCRIPTEN_ROOT = 'emscripten'" >"$EMSDK/.emscripten"
    ln -s "$(command -v emcc)" "$EMSDK/emscripten/emcc"
    ln -s /usr/share/emscripten/cmake "$EMSDK/emscripten/cmake"
}

qt_check() { [ -f "$1/lib/libQt6Widgets.a" ] && [ -x "$1/bin/qt-cmake" ]; }

qt_finish() { cp -a "$EMSDK" "$2/emsdk"; }
