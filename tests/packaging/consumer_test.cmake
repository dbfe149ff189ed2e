# One step of the consumer tests, run by ctest as cmake -P:
#   MODE=install           installs the library (components dev and runtime)
#                          of DIZEVAR_BUILD into SCRATCH/prefix
#   MODE=find_package      builds consumer/ with find_package from that prefix
#   MODE=build_tree        builds consumer/ with find_package from DIZEVAR_BUILD
#   MODE=add_subdirectory  builds consumer/ with add_subdirectory(DIZEVAR_SOURCE)
#   MODE=pkg_config        builds consumer.cpp with CXX and pkg-config's flags
# Every built consumer then runs on a small INI file and must print its value
# and catch the store's error for a missing file.
# Also in: SCRATCH (this step's own folder), LIBDIR (CMAKE_INSTALL_LIBDIR),
# GENERATOR, MAKE_PROGRAM, CXX, PKG_CONFIG.
cmake_minimum_required(VERSION 3.25)

set(consumer_source "${CMAKE_CURRENT_LIST_DIR}/consumer")
set(prefix "${SCRATCH}/../prefix")
cmake_path(NORMAL_PATH prefix)
if(IS_ABSOLUTE "${LIBDIR}")
  message(FATAL_ERROR "The consumer tests install into a scratch prefix: LIBDIR must be relative")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${code}): ${command}\n${out}\n${err}")
  endif()
endfunction()

function(configure_and_build)
  run(${CMAKE_COMMAND} -S "${consumer_source}" -B "${SCRATCH}/build" -G "${GENERATOR}"
      "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}"
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${ARGN})
  run(${CMAKE_COMMAND} --build "${SCRATCH}/build")
endfunction()

# The package found must be the one meant, not one installed on the system.
function(expect_package_dir expected)
  file(STRINGS "${SCRATCH}/build/CMakeCache.txt" line REGEX "^dizevar_DIR:")
  string(REGEX REPLACE "^[^=]*=" "" found "${line}")
  cmake_path(IS_PREFIX expected "${found}" NORMALIZE inside)
  if(NOT inside)
    message(FATAL_ERROR "find_package found dizevar in '${found}', not under '${expected}'")
  endif()
endfunction()

function(run_consumer program)
  file(WRITE "${SCRATCH}/settings.ini" "[window]\r\nwidth=1024\r\n\r\n[recent]\r\nfile=a.ini\r\nfile=b.ini\r\n")
  set(missing "${SCRATCH}/missing.ini")
  execute_process(COMMAND "${program}" "${SCRATCH}/settings.ini" recent file "${missing}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(expected "b.ini\nEFOpenError: Cannot open file \"${missing}\". No such file or directory\n2048\n")
  if(NOT code EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "The consumer (exit ${code}) printed\n${out}${err}\ninstead of\n${expected}")
  endif()
  message(STATUS "The consumer printed: ${out}")
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

if(MODE STREQUAL "install")
  file(REMOVE_RECURSE "${prefix}")
  foreach(component IN ITEMS dev runtime)
    run(${CMAKE_COMMAND} --install "${DIZEVAR_BUILD}" --prefix "${prefix}" --component ${component})
  endforeach()
  foreach(file IN ITEMS "${LIBDIR}/cmake/dizevar/dizevarConfig.cmake"
                        "${LIBDIR}/cmake/dizevar/dizevarConfigVersion.cmake"
                        "${LIBDIR}/pkgconfig/dizevar.pc" "include/dizevar/zem_dizevar.h")
    if(NOT EXISTS "${prefix}/${file}")
      message(FATAL_ERROR "The install lacks ${file}")
    endif()
  endforeach()

elseif(MODE STREQUAL "find_package")
  configure_and_build("-DCMAKE_PREFIX_PATH=${prefix}")
  expect_package_dir("${prefix}")
  run_consumer("${SCRATCH}/build/consumer")

elseif(MODE STREQUAL "build_tree")
  configure_and_build("-Ddizevar_DIR=${DIZEVAR_BUILD}")
  expect_package_dir("${DIZEVAR_BUILD}")
  run_consumer("${SCRATCH}/build/consumer")

elseif(MODE STREQUAL "add_subdirectory")
  configure_and_build(-DDIZEVAR_CONSUMER_USE=add_subdirectory "-DDIZEVAR_SOURCE_DIR=${DIZEVAR_SOURCE}")
  run_consumer("${SCRATCH}/build/consumer")
  # A parent project gets no install rules of ours unless it asks.
  run(${CMAKE_COMMAND} --install "${SCRATCH}/build" --prefix "${SCRATCH}/parent-prefix")
  file(GLOB_RECURSE installed "${SCRATCH}/parent-prefix/*")
  if(installed)
    message(FATAL_ERROR "Installing the parent project installed files of DIZEvar: ${installed}")
  endif()

elseif(MODE STREQUAL "pkg_config")
  # Only the scratch prefix, so that an installed libdizevar-dev is not used.
  set(ENV{PKG_CONFIG_LIBDIR} "${prefix}/${LIBDIR}/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs dizevar
                  RESULT_VARIABLE code OUTPUT_VARIABLE flags ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags --libs dizevar failed: ${err}")
  endif()
  foreach(flag IN ITEMS "-I${prefix}/include" "-L${prefix}/${LIBDIR}" "-ldizevar")
    string(FIND " ${flags} " " ${flag} " at)
    if(at EQUAL -1)
      message(FATAL_ERROR "pkg-config gave '${flags}', without ${flag}")
    endif()
  endforeach()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run("${CXX}" -std=c++20 "${consumer_source}/consumer.cpp" ${flags} -o "${SCRATCH}/consumer")
  # A shared library is found where the prefix has it.
  set(ENV{LD_LIBRARY_PATH} "${prefix}/${LIBDIR}")
  run_consumer("${SCRATCH}/consumer")

else()
  message(FATAL_ERROR "Unknown MODE '${MODE}'")
endif()
