# The oldest C library every plug-in library loads on: 2.27 brought the
# expf, powf and logf the effect calls.
set(GRUMWELL_OLDEST_GLIBC 2.27)

# A plug-in library as hosts load it: one shared object that exports only the
# symbols its version script names, links the C++ runtime statically and
# needs nothing at run time beyond libc and libm, of any version from
# GRUMWELL_OLDEST_GLIBC on. Every plug-in format's library is made with this,
# so they all meet the same rules; the global property GRUMWELL_PLUGIN_MODULES
# lists them for the tests that check those rules.
#
#   add_plugin_module(<target> EXPORTS <version script> SOURCES <files...> LIBS <libraries...>)
#
# The statically linked C++ runtime and unwinder would take a few things from
# newer C libraries than that; framework/runtime/ provides them instead.
function(add_plugin_module target)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES}
    ${PROJECT_SOURCE_DIR}/framework/ExceptionGlobals.cpp
    ${PROJECT_SOURCE_DIR}/framework/runtime/SingleThreadedFlag.cpp
    ${PROJECT_SOURCE_DIR}/framework/runtime/UnwinderObjectLookup.cpp
    ${PROJECT_SOURCE_DIR}/framework/runtime/UnwinderThreadHooks.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} grumwell_warnings)
  set_target_properties(${target} PROPERTIES PREFIX "")
  target_link_options(${target} PRIVATE
    -static-libstdc++ -static-libgcc
    -Wl,--version-script=${ARG_EXPORTS}
    -Wl,--exclude-libs,ALL -Wl,-z,defs -Wl,--as-needed -Wl,--gc-sections)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS})
  set_property(GLOBAL APPEND PROPERTY GRUMWELL_PLUGIN_MODULES ${target})
endfunction()
