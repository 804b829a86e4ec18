# Where Qt for Windows is built and found (scripts/build-qt-windows.sh, the MinGW-w64 toolchain):
# $AFFINE_QT_WINDOWS, by default a cache outside the clone. Run as a script it prints the folder.
if(DEFINED ENV{AFFINE_QT_WINDOWS})
  set(AFFINE_QT_WINDOWS $ENV{AFFINE_QT_WINDOWS})
else()
  set(AFFINE_QT_WINDOWS $ENV{HOME}/.cache/affine-demo/qt-windows)
endif()
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${AFFINE_QT_WINDOWS})
endif()
