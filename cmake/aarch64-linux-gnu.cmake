# Cross build for arm64 (a Raspberry Pi and the like) with Debian's multiarch: the arm64 libraries
# live beside the host's in /usr/lib/aarch64-linux-gnu, the build tools (moc, uic, rcc) are the
# host's, and every test runs under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Programs of the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# Qt's build tools come from the host's Qt of the same version.
execute_process(COMMAND gcc -print-multiarch OUTPUT_VARIABLE host_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${host_multiarch}/cmake)

find_program(AFFINE_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${AFFINE_QEMU_AARCH64})

set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
