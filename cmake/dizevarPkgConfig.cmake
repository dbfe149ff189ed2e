# Run at install time (from store/install.cmake): writes dizevar.pc for the
# prefix this install uses and installs it into LIBDIR/pkgconfig.
# In: DIZEVAR_PC_TEMPLATE, DIZEVAR_PC_OUTPUT, DIZEVAR_PC_LIBDIR, DIZEVAR_PC_CFLAGS,
#     DIZEVAR_PC_INCLUDEDIR, DIZEVAR_PC_VERSION, DIZEVAR_PC_LICENSE, CMAKE_INSTALL_PREFIX.

# A folder relative to the prefix is written as ${prefix}/folder, so that the
# file keeps pkg-config's usual form; an absolute one stays as given.
function(dizevar_pc_folder out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

set(DIZEVAR_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
dizevar_pc_folder(DIZEVAR_PC_LIBDIR_FULL "${DIZEVAR_PC_LIBDIR}")
dizevar_pc_folder(DIZEVAR_PC_INCLUDEDIR_FULL "${DIZEVAR_PC_INCLUDEDIR}")
configure_file("${DIZEVAR_PC_TEMPLATE}" "${DIZEVAR_PC_OUTPUT}" @ONLY)

if(IS_ABSOLUTE "${DIZEVAR_PC_LIBDIR}")
  set(dizevar_pc_dest "${DIZEVAR_PC_LIBDIR}/pkgconfig")
else()
  set(dizevar_pc_dest "${CMAKE_INSTALL_PREFIX}/${DIZEVAR_PC_LIBDIR}/pkgconfig")
endif()
file(INSTALL DESTINATION "${dizevar_pc_dest}" TYPE FILE FILES "${DIZEVAR_PC_OUTPUT}")
