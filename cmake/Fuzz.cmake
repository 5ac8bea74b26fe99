# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz build: -DRFPRO_FUZZ=ON with clang and its libFuzzer. Every library is built with
# AddressSanitizer, UndefinedBehaviorSanitizer (any report stops the run) and libFuzzer's
# coverage; the harnesses of tests/fuzz become libFuzzer programs. tests/fuzz/fuzz.sh makes
# this build in build-fuzz/ and runs them.
#
# RFPRO_FUZZ_LHASA_SOURCE: an unpacked liblhasa source tree (fuzz.sh fetches Debian's). Its
# library is then built here with the same instrumentation in place of the system's, so that
# the fuzzer sees into the decoder and the sanitizers check it.

option(RFPRO_FUZZ "Build the fuzz harnesses as libFuzzer programs (clang only)" OFF)
set(RFPRO_FUZZ_LHASA_SOURCE "" CACHE PATH "liblhasa source tree to build instrumented in the fuzz build")

if(RFPRO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "RFPRO_FUZZ needs clang (CXX=clang++): libFuzzer is part of clang")
    endif()
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
    check_cxx_source_compiles(
        "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
        RFPRO_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(NOT RFPRO_HAVE_LIBFUZZER)
        message(FATAL_ERROR "RFPRO_FUZZ: this clang links no libFuzzer (Debian: libclang-rt-<version>-dev)")
    endif()

    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${sanitizers} -fsanitize=fuzzer-no-link)
    add_link_options(${sanitizers})

    if(RFPRO_FUZZ_LHASA_SOURCE)
        enable_language(C)
        file(GLOB lhasa_sources ${RFPRO_FUZZ_LHASA_SOURCE}/lib/*.c)
        # These four are included by the decoders' sources, not built on their own.
        list(FILTER lhasa_sources EXCLUDE REGEX "/(bit_stream_reader|lh_new_decoder|pma_common|tree_decode)\\.c$")
        if(NOT lhasa_sources)
            message(FATAL_ERROR "RFPRO_FUZZ_LHASA_SOURCE: no lib/*.c in ${RFPRO_FUZZ_LHASA_SOURCE}")
        endif()
        add_library(rfpro_fuzz_lhasa STATIC ${lhasa_sources})
        target_include_directories(rfpro_fuzz_lhasa PUBLIC ${RFPRO_FUZZ_LHASA_SOURCE}/lib/public
                                                    PRIVATE ${RFPRO_FUZZ_LHASA_SOURCE}/lib)
        # Two shifts that release 0.3.1 makes on every archive and that are harmless as
        # compiled (tests/fuzz/lhasa-ubsan.ignore says why): left out of the check so that the
        # fuzzer stops only at new faults.
        target_compile_options(rfpro_fuzz_lhasa PRIVATE
            -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/lhasa-ubsan.ignore -w)
        # The importers link liblhasa through pkg-config's target: point it at this one.
        set_target_properties(PkgConfig::LHASA PROPERTIES
            INTERFACE_LINK_LIBRARIES rfpro_fuzz_lhasa
            INTERFACE_INCLUDE_DIRECTORIES ""
            INTERFACE_LINK_DIRECTORIES ""
            INTERFACE_LINK_OPTIONS ""
            INTERFACE_COMPILE_OPTIONS "")
        message(STATUS "RFPRO_FUZZ: liblhasa built instrumented from ${RFPRO_FUZZ_LHASA_SOURCE}")
    else()
        message(STATUS "RFPRO_FUZZ: the system's liblhasa (not instrumented)")
    endif()
endif()
