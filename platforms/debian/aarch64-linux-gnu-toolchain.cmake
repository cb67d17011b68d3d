# Cross-compiling for 64-bit ARM Linux (Debian's arm64) with Debian's cross
# compilers, against the arm64 libraries that multiarch installs beside the
# machine's own (scripts/install-deps arm64). Qt's tools (moc, rcc, uic) are
# the machine's, and the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)
set(PKG_CONFIG_EXECUTABLE ${_triplet}-pkg-config CACHE FILEPATH "")

# Multiarch keeps the arm64 libraries and headers in their own folders under
# /usr, which CMake searches by the compiler's library architecture; programs
# come from the machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# -L /: the arm64 loader and libraries are where multiarch puts them.
find_program(DRIFTDOTS_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DRIFTDOTS_QEMU_AARCH64} -L /)
