# dizevar_warnings: the compiler warnings our own code is built with. Each
# target of ours links it PRIVATE, so that the flags reach neither a project
# that uses the library nor the exported CMake package.
add_library(dizevar_warnings INTERFACE)
target_compile_options(dizevar_warnings INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
