# An LV2 bundle for the plug-in that kez::createPlugin() makes:
#
#   add_lv2_bundle(<target> NAME <name> LIBS <libraries...> [UI_LIBS <libraries...>]
#                  [PEDAL_LIBS <libraries...>])
#
# builds <name>.lv2/ in the build tree: <name>.so (the plug-in library, with
# the same rules as every format's library and lv2_descriptor as its only
# export), with UI_LIBS <name>_ui.so (the editor, target <target>_ui, held
# to the same rules with lv2ui_descriptor as its only export; it links LIBS
# too, for an instance that only describes the plug-in) and manifest.ttl,
# <name>.ttl and presets.ttl, which a generator
# writes from the plug-in's own tables and identity (URI, version) at build
# time. With PEDAL_LIBS (the editor core and the library that defines
# kez::ui::createPedalFace) also modgui.ttl and modgui/, the pedal face for
# web hosts: templates and PNG pictures a second generator draws at build
# time. Cross builds run the
# generators under CMAKE_CROSSCOMPILING_EMULATOR. `cmake --install` puts the
# bundle in lib/lv2/.

include(${CMAKE_CURRENT_LIST_DIR}/PluginModule.cmake)

# Debian's lv2-dev headers. Cross compilers get a copy of the header tree in
# the build folder: the build machine's /usr/include on their path would
# shadow their own C library headers. The headers are the same for every
# architecture.
find_file(KEZ_LV2_CORE_HEADER lv2/core/lv2.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KEZ_LV2_CORE_HEADER)
  message(FATAL_ERROR "The LV2 headers (Debian's lv2-dev) are missing: run scripts/setup.sh")
endif()
if(CMAKE_CROSSCOMPILING)
  set(KEZ_LV2_INCLUDE_DIR ${CMAKE_BINARY_DIR}/lv2-include)
  file(COPY /usr/include/lv2 DESTINATION ${KEZ_LV2_INCLUDE_DIR} FILES_MATCHING PATTERN "*.h")
else()
  set(KEZ_LV2_INCLUDE_DIR /usr/include)
endif()

function(add_lv2_bundle target)
  cmake_parse_arguments(ARG "" "NAME" "LIBS;UI_LIBS;PEDAL_LIBS" ${ARGN})
  set(source ${PROJECT_SOURCE_DIR}/framework/lv2)
  set(bundle ${CMAKE_BINARY_DIR}/${ARG_NAME}.lv2)

  add_plugin_module(${target}
    EXPORTS ${source}/exports.map
    SOURCES ${source}/Lv2Entry.cpp ${source}/Lv2Adapter.cpp
    LIBS ${ARG_LIBS})
  target_include_directories(${target} SYSTEM PRIVATE ${KEZ_LV2_INCLUDE_DIR})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_NAME} LIBRARY_OUTPUT_DIRECTORY ${bundle})

  set(describe_options)
  if(ARG_UI_LIBS)
    set(ui_target ${target}_ui)
    list(APPEND describe_options --ui ${ARG_NAME}_ui${CMAKE_SHARED_MODULE_SUFFIX})
    add_plugin_module(${ui_target}
      EXPORTS ${source}/ui/exports.map
      SOURCES ${source}/ui/Lv2UiEntry.cpp ${source}/ui/Lv2Ui.cpp ${source}/ui/Lv2UiBridge.cpp
        ${source}/ui/Lv2UiFeatures.cpp
      LIBS ${ARG_UI_LIBS} ${ARG_LIBS})
    target_include_directories(${ui_target} SYSTEM PRIVATE ${KEZ_LV2_INCLUDE_DIR})
    set_target_properties(${ui_target} PROPERTIES OUTPUT_NAME ${ARG_NAME}_ui LIBRARY_OUTPUT_DIRECTORY ${bundle})
    add_dependencies(${target} ${ui_target})
    install(TARGETS ${ui_target} LIBRARY DESTINATION lib/lv2/${ARG_NAME}.lv2)
  endif()

  set(pedal_outputs)
  set(pedal_pictures)
  if(ARG_PEDAL_LIBS)
    set(pedal_generator ${target}_pedal)
    set(pedal_source ${source}/modgui)
    add_executable(${pedal_generator} ${pedal_source}/ModguiMain.cpp ${pedal_source}/ModguiFiles.cpp)
    target_link_libraries(${pedal_generator} PRIVATE ${ARG_PEDAL_LIBS} ${ARG_LIBS} grumwell_warnings)
    target_include_directories(${pedal_generator} PRIVATE ${source})
    list(APPEND describe_options --modgui modgui.ttl)
    foreach(picture panel knob switch footswitch light jack-in jack-out meter screenshot thumbnail)
      list(APPEND pedal_pictures ${bundle}/modgui/${picture}.png)
    endforeach()
    set(pedal_templates ${bundle}/modgui/icon.html ${bundle}/modgui/stylesheet.css ${bundle}/modgui/script.js)
    set(pedal_outputs ${bundle}/modgui.ttl ${pedal_templates} ${pedal_pictures})
    add_custom_command(OUTPUT ${pedal_outputs}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}
      COMMAND ${pedal_generator} ${bundle} ${pedal_source}/pedal.js
      DEPENDS ${pedal_generator} ${pedal_source}/pedal.js
      COMMENT "Drawing ${ARG_NAME}.lv2's pedal face")
    add_custom_target(${target}_pedal_face DEPENDS ${pedal_outputs})
    add_dependencies(${target} ${target}_pedal_face)
    install(FILES ${bundle}/modgui.ttl DESTINATION lib/lv2/${ARG_NAME}.lv2)
    install(FILES ${pedal_templates} ${pedal_pictures} DESTINATION lib/lv2/${ARG_NAME}.lv2/modgui)
  endif()

  set(generator ${target}_describe)
  add_executable(${generator} ${source}/Lv2DescriptionMain.cpp)
  target_link_libraries(${generator} PRIVATE ${ARG_LIBS} grumwell_warnings)
  set(descriptions ${bundle}/manifest.ttl ${bundle}/${ARG_NAME}.ttl ${bundle}/presets.ttl)
  # Naming the generator target makes CMake run it through the emulator in
  # a cross build.
  add_custom_command(OUTPUT ${descriptions}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}
    COMMAND ${generator} ${bundle} ${ARG_NAME}${CMAKE_SHARED_MODULE_SUFFIX} ${ARG_NAME}.ttl ${describe_options}
    DEPENDS ${generator}
    COMMENT "Describing ${ARG_NAME}.lv2")
  add_custom_target(${target}_descriptions DEPENDS ${descriptions})
  add_dependencies(${target} ${target}_descriptions)

  install(TARGETS ${target} LIBRARY DESTINATION lib/lv2/${ARG_NAME}.lv2)
  install(FILES ${descriptions} DESTINATION lib/lv2/${ARG_NAME}.lv2)
endfunction()
