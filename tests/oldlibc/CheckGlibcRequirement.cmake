# Fails when any of the given libraries needs a GLIBC symbol version newer
# than OLDEST, naming the symbols that need it.
#
# cmake -DREADELF=readelf -DOLDEST=2.27 -DLIBRARIES="a.so|b.so" -P CheckGlibcRequirement.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GlibcRequirement.cmake)

string(REPLACE "|" ";" libraries "${LIBRARIES}")
if(NOT libraries)
  message(FATAL_ERROR "no plug-in library to check")
endif()
foreach(library IN LISTS libraries)
  grumwell_glibc_requirement(${READELF} ${library} newest)
  if(newest VERSION_GREATER OLDEST)
    execute_process(COMMAND ${READELF} --dyn-syms --wide ${library} OUTPUT_VARIABLE symbols)
    string(REGEX MATCHALL "[^ \n]+@GLIBC_[0-9.]+" named "${symbols}")
    set(offending "")
    foreach(symbol IN LISTS named)
      string(REGEX REPLACE "^.*@GLIBC_" "" version "${symbol}")
      if(version VERSION_GREATER OLDEST)
        list(APPEND offending ${symbol})
      endif()
    endforeach()
    string(JOIN "\n  " offending ${offending})
    message(SEND_ERROR "${library} needs GLIBC_${newest}, newer than ${OLDEST}:\n  ${offending}")
  else()
    message(STATUS "${library}: GLIBC_${newest}")
  endif()
endforeach()
