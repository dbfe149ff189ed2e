# Run by CPack after it has installed the components into its staging
# folders and before it packs them: does to the files what debhelper would.
# Man pages are compressed (gzip -9n: no name, no time stamp); programs and
# shared objects lose their symbols and the .comment and .note sections;
# static libraries keep their symbols, which linking needs, and lose only
# their debug sections.
file(GLOB_RECURSE dizevar_staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS dizevar_staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  set(strip_args "")
  if(file MATCHES "/share/man/([^/]+/)?man[1-9][^/]*/[^/]+\\.[1-9][^/.]*$")
    execute_process(COMMAND "${CPACK_DIZEVAR_GZIP}" -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
  elseif(file MATCHES "\\.a$")
    set(strip_args --strip-debug --enable-deterministic-archives)
  else()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      set(strip_args --strip-unneeded)
    endif()
  endif()
  if(strip_args)
    execute_process(COMMAND "${CPACK_DIZEVAR_STRIP}" ${strip_args}
                            --remove-section=.comment --remove-section=.note "${file}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
