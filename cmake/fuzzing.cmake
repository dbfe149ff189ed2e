# The libFuzzer build (DIZEVAR_BUILD_FUZZ), which needs clang.
# dizevar_fuzz_instrumentation: AddressSanitizer, UndefinedBehaviorSanitizer
# and the fuzzer's coverage, for the fuzz targets and for the store they
# call, so that the fuzzer sees the store's branches and the sanitizers its
# memory. Linking the fuzzer's main() is left to the fuzz targets.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()

add_library(dizevar_fuzz_instrumentation INTERFACE)
target_compile_options(dizevar_fuzz_instrumentation INTERFACE
  -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g
  -fsanitize=fuzzer-no-link)
