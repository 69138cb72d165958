# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers.
# The posix-thread variants are required: the win32-thread ones lack
# std::thread and std::mutex, which the static Qt was built against.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORLUNA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORLUNA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLUNA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLUNA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORLUNA_MINGW_PREFIX})
# Host programs (moc, rcc) come from the Qt prefix's bin/, found through
# its CMake files; libraries and headers only from the target's roots.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
