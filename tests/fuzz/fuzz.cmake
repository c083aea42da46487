# Included by the top-level CMakeLists.txt when CHENGJI_FUZZ is on: the core
# library and the fuzz targets only (no windows, no tests, no benchmarks),
# everything instrumented for libFuzzer with AddressSanitizer (and its leak
# checker) and UndefinedBehaviorSanitizer. Any finding stops the run.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "CHENGJI_FUZZ needs clang: configure with CXX=clang++-14")
endif()

set(CHENGJI_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(-fsanitize=fuzzer-no-link ${CHENGJI_SANITIZE})
add_link_options(${CHENGJI_SANITIZE})

add_subdirectory(src EXCLUDE_FROM_ALL)
add_subdirectory(tests/fuzz)
