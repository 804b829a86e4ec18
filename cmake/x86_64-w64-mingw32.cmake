# Cross build for 64-bit Windows with MinGW-w64 (the POSIX-threads variant, which std::thread
# needs); every test runs under Wine. Runtime libraries are linked in, so that the programs start
# without DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(AFFINE_WINE64 NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
# The tests start one wine server for the whole run (tests/CMakeLists.txt).
find_program(AFFINE_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
# Every Wine process without address-space randomisation: Debian's wine64 starts without a preloader,
# so where the kernel put its heap on the page Wine maps at 0x7ffe0000, it exited at once with status 1.
set(AFFINE_WINE_LAUNCHER /usr/bin/setarch x86_64 -R)
set(CMAKE_CROSSCOMPILING_EMULATOR ${AFFINE_WINE_LAUNCHER} /usr/bin/env WINEDEBUG=-all ${AFFINE_WINE64})

# Qt for Windows, where scripts/build-qt-windows.sh put it: static, found under its prefix, with the
# host's Qt of the same version for moc, rcc and uic. Without it only the Qt-free layers build.
if(NOT AFFINE_QT_WINDOWS_BUILDING)
  include(${CMAKE_CURRENT_LIST_DIR}/QtWindowsPrefix.cmake)
  if(EXISTS ${AFFINE_QT_WINDOWS}/lib/cmake/Qt6/Qt6Config.cmake)
    list(APPEND CMAKE_FIND_ROOT_PATH ${AFFINE_QT_WINDOWS})
    execute_process(COMMAND gcc -print-multiarch OUTPUT_VARIABLE host_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${host_multiarch}/cmake)
    set(AFFINE_HAVE_QT_WINDOWS ON)
    # A static Qt's plugins (the platform, the offscreen platform of the window tests, the style) are
    # linked only where Qt includes them by itself, which Debian 13's qtbase switches off by default.
    set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)
  endif()
endif()
