# What an install of the library gives a user: the library and its headers
# (component dev; with BUILD_SHARED_LIBS the shared object itself is
# component runtime), the CMake package dizevar with the target
# dizevar::store, and the pkg-config file dizevar.pc. The build tree gets the
# same CMake package, so that a project can use a build without installing.
include(CMakePackageConfigHelpers)

set(DIZEVAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dizevar)

install(TARGETS dizevar_store EXPORT dizevarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/dizevar ${CMAKE_CURRENT_BINARY_DIR}/include/dizevar
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)

install(EXPORT dizevarTargets NAMESPACE dizevar:: DESTINATION ${DIZEVAR_CMAKE_DIR} COMPONENT dev)
export(EXPORT dizevarTargets NAMESPACE dizevar:: FILE ${PROJECT_BINARY_DIR}/dizevarTargets.cmake)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/dizevarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/dizevarConfig.cmake
  INSTALL_DESTINATION ${DIZEVAR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dizevarConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/dizevarConfig.cmake ${PROJECT_BINARY_DIR}/dizevarConfigVersion.cmake
  DESTINATION ${DIZEVAR_CMAKE_DIR} COMPONENT dev)

# A static library's users compile with DIZEVAR_STATIC_DEFINE (see
# dizevar/export.h); the exported target carries it, dizevar.pc says it.
set(dizevar_pc_cflags "")
if(dizevar_store_type STREQUAL "STATIC_LIBRARY")
  set(dizevar_pc_cflags " -DDIZEVAR_STATIC_DEFINE")
endif()

# dizevar.pc is written when installing, from the prefix the install really
# uses (cmake --install --prefix, or /usr in a Debian package), so that its
# paths are right whichever prefix is chosen after configuring; a library or
# include folder given as an absolute path is kept as it is.
install(CODE "
  set(DIZEVAR_PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/dizevar.pc.in\")
  set(DIZEVAR_PC_OUTPUT \"${CMAKE_CURRENT_BINARY_DIR}/dizevar.pc\")
  set(DIZEVAR_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(DIZEVAR_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(DIZEVAR_PC_VERSION \"${PROJECT_VERSION}\")
  set(DIZEVAR_PC_LICENSE \"${DIZEVAR_SPDX_LICENSE}\")
  set(DIZEVAR_PC_CFLAGS \"${dizevar_pc_cflags}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/dizevarPkgConfig.cmake\")
" COMPONENT dev)
