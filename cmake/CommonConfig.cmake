# SPDX-License-Identifier: GPL-3.0-or-later
# One interface target carries the language level, Qt defines and warnings,
# so every library and test of the project is built the same way.
set(CMAKE_AUTOMOC ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_library(rfpro_common INTERFACE)
target_compile_features(rfpro_common INTERFACE cxx_std_20)
target_compile_definitions(rfpro_common INTERFACE
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
)
target_compile_options(rfpro_common INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
