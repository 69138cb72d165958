# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# Run by `cmake --install` (see the install rules in CMakeLists.txt), with
# CMAKE_INSTALL_PREFIX as given then: makes XScreenSaver's hack entry, a
# relative link to the program, and the MATE screen-saver entry, which names
# the hack by its full path as MATE's own entries do. Both honour DESTDIR.

foreach(_dir VORLUNA_HACKDIR VORLUNA_ENTRYDIR)
    if(NOT IS_ABSOLUTE "${${_dir}}")
        set(${_dir} "${CMAKE_INSTALL_PREFIX}/${${_dir}}")
    endif()
endforeach()
set(_link "${VORLUNA_HACKDIR}/vorluna")
set(_entry "${VORLUNA_ENTRYDIR}/vorluna.desktop")

message(STATUS "Installing: $ENV{DESTDIR}${_link} -> ${VORLUNA_LINK_TARGET}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${VORLUNA_HACKDIR}")
file(REMOVE "$ENV{DESTDIR}${_link}")
file(CREATE_LINK "${VORLUNA_LINK_TARGET}" "$ENV{DESTDIR}${_link}" SYMBOLIC)

message(STATUS "Installing: $ENV{DESTDIR}${_entry}")
set(HACKDIR "${VORLUNA_HACKDIR}")
configure_file("${VORLUNA_ENTRY_TEMPLATE}" "$ENV{DESTDIR}${_entry}" @ONLY)

# As file(INSTALL) lists them: without DESTDIR.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_link}" "${_entry}")
