# grumwell_glibc_requirement(READELF LIBRARY OUT_VAR): the newest GLIBC_x.y
# version that LIBRARY's version needs name, i.e. the oldest C library that
# can load it. Used at packaging time, after the library is built.
function(grumwell_glibc_requirement readelf library out_var)
  execute_process(COMMAND ${readelf} --version-info --wide ${library}
    OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "${readelf} could not read ${library}: ${errors}")
  endif()
  # Only the needs count: a library may define versions of its own.
  string(FIND "${listing}" "Version needs section" needs_at)
  if(needs_at LESS 0)
    message(FATAL_ERROR "${library} has no version needs; cannot tell which C library it requires")
  endif()
  string(SUBSTRING "${listing}" ${needs_at} -1 needs)
  string(REGEX MATCHALL "Name: GLIBC_[0-9]+(\\.[0-9]+)+" names "${needs}")
  set(newest "")
  foreach(name IN LISTS names)
    string(REGEX REPLACE "Name: GLIBC_" "" version "${name}")
    if(newest STREQUAL "" OR version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
  if(newest STREQUAL "")
    message(FATAL_ERROR "${library} names no GLIBC version")
  endif()
  set(${out_var} ${newest} PARENT_SCOPE)
endfunction()
