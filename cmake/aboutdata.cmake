# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 the Vorluna authors
# The About dialog's credit line and link are product data, chosen when the
# build is configured, e.g.
#   cmake -DVORLUNA_ABOUT_AUTHOR_TITLE=Dr. -DVORLUNA_ABOUT_AUTHOR="A. Name" \
#         -DVORLUNA_ABOUT_URL=https://example.org/paper -DVORLUNA_ABOUT_LINK_CAPTION="The paper"
# The credit reads "Written by [TITLE ]AUTHOR". The dialog escapes the values
# before they reach its rich-text link; here they are checked and turned into
# C++ string literals for the generated dialogs/aboutdata.h.

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(VORLUNA_ABOUT_AUTHOR "the Vorluna authors" CACHE STRING
        "Author named in the About dialog's credit line")
    set(VORLUNA_ABOUT_AUTHOR_TITLE "" CACHE STRING
        "Title written before the author's name (e.g. Dr.); empty for none")
    set(VORLUNA_ABOUT_URL "https://en.wikipedia.org/wiki/Mandelbrot_set" CACHE STRING
        "Target of the About dialog's link; must be an https URL")
    set(VORLUNA_ABOUT_LINK_CAPTION "The Mandelbrot set" CACHE STRING
        "Caption of the About dialog's link")
endif()

# Stops the configuration when a value could not be shown sensibly: a link
# that is not a plain https URL (a javascript: or file: target must never be
# one click away), or text with control characters. Takes no arguments so
# that values with semicolons arrive whole.
function(vorluna_check_about_data)
    string(ASCII 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 127 controls)
    foreach(name VORLUNA_ABOUT_AUTHOR VORLUNA_ABOUT_AUTHOR_TITLE VORLUNA_ABOUT_URL VORLUNA_ABOUT_LINK_CAPTION)
        if("${${name}}" MATCHES "[${controls}]")
            message(FATAL_ERROR "${name} must not contain control characters")
        endif()
    endforeach()
    foreach(name VORLUNA_ABOUT_AUTHOR VORLUNA_ABOUT_LINK_CAPTION)
        if("${${name}}" STREQUAL "")
            message(FATAL_ERROR "${name} must not be empty")
        endif()
    endforeach()
    # Scheme, host, optional port, then only characters a URL may hold unescaped.
    set(url_pattern "^https://[A-Za-z0-9.-]+(:[0-9]+)?([/?#][]A-Za-z0-9._~:/?#@!$&'()*+,;=%[-]*)?$")
    if(NOT "${VORLUNA_ABOUT_URL}" MATCHES "${url_pattern}")
        message(FATAL_ERROR "VORLUNA_ABOUT_URL must be an https URL with no spaces, quotes or angle brackets "
                            "(percent-encode them); got '${VORLUNA_ABOUT_URL}'")
    endif()
endfunction()

set(VORLUNA_ABOUT_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../dialogs/aboutdata.h.in)

# Sets OUT to TEXT escaped for the inside of a C++ string literal.
function(vorluna_cpp_literal text out)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes DIRECTORY/dialogs/aboutdata.h from the current values.
function(vorluna_write_about_data directory)
    vorluna_check_about_data()
    foreach(name VORLUNA_ABOUT_AUTHOR VORLUNA_ABOUT_AUTHOR_TITLE VORLUNA_ABOUT_URL VORLUNA_ABOUT_LINK_CAPTION)
        vorluna_cpp_literal("${${name}}" ${name}_LITERAL)
    endforeach()
    configure_file(${VORLUNA_ABOUT_TEMPLATE} ${directory}/dialogs/aboutdata.h @ONLY)
endfunction()

# Writes dialogs/aboutdata.h into the build tree and makes it visible to target.
function(vorluna_configure_about_data target)
    set(directory ${CMAKE_BINARY_DIR}/generated)
    vorluna_write_about_data(${directory})
    target_include_directories(${target} PUBLIC ${directory})
endfunction()

# As a script, the header alone, for checking values without a build:
#   cmake -DVORLUNA_ABOUT_AUTHOR=... (all four) -DOUTPUT=DIR -P cmake/aboutdata.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if("${OUTPUT}" STREQUAL "")
        message(FATAL_ERROR "OUTPUT must name the folder to write dialogs/aboutdata.h into")
    endif()
    vorluna_write_about_data("${OUTPUT}")
endif()
