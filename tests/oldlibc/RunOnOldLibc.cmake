# Loads the VST 2.4 library and the CLAP file on Debian 11's C library under
# the emulator and checks that each renders exactly what it renders on the
# build machine's own C library (and the two the same), and that failed
# allocations while either opens an instance still end in a refused instance
# without leaks there. Then asks the VST 3 module's controller for its editor
# there, where the loader's functions still live in libdl and there is no
# libX11: no view, whether or not a display is named; and the VST 2.4, CLAP
# and LV2 editors the same: no editor.
#
# cmake -DFETCH=fetch-old-libc.sh -DARCH=armhf -DWORK=folder -DCC=compiler
#       -DTRIPLET=arm-linux-gnueabihf -DQEMU=qemu-arm -DOWN_PREFIX=/usr/arm-linux-gnueabihf
#       -DHOST_SOURCE=OldLibcHost.c -DLIBRARY=Grumwell.so -DCLAP_FILE=Grumwell.clap
#       -DVST3_FILE=Grumwell.vst3/Contents/armv7l-linux/Grumwell.so
#       -DLV2_UI_FILE=Grumwell.lv2/Grumwell_ui.so -DLV2_URI=urn:... -P RunOnOldLibc.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../support/RunCommand.cmake)

run(ignored bash ${FETCH} ${ARCH} ${WORK})
set(root ${WORK}/root)
file(STRINGS ${WORK}/version old_version LIMIT_COUNT 1)

# Built against the old library's headers and files only: the cross
# compiler's own C library would otherwise come first in both searches.
run(compiler_headers ${CC} -print-file-name=include)
string(STRIP "${compiler_headers}" compiler_headers)
set(host ${WORK}/old-libc-host)
run(ignored ${CC} -nostdinc -isystem ${compiler_headers}
  -isystem ${root}/usr/include/${TRIPLET} -isystem ${root}/usr/include
  --sysroot=${root} -B ${root}/usr/lib/${TRIPLET}/
  -O2 -Wall -Wextra -Werror -ffp-contract=off -Wl,--export-dynamic
  ${HOST_SOURCE} -o ${host} -ldl)

# The host names the C library it runs on: the old one, then the machine's own.
function(render format file output_var)
  run(old_output ${QEMU} -L ${root} ${host} render ${format} ${file} ${WORK}/${format}-old.f32)
  run(own_output ${QEMU} -L ${OWN_PREFIX} ${host} render ${format} ${file} ${WORK}/${format}-own.f32)
  if(NOT old_output MATCHES "^C library ${old_version}\n")
    message(FATAL_ERROR "the ${format} render did not run on C library ${old_version}:\n${old_output}")
  endif()
  if(own_output MATCHES "^C library ${old_version}\n" OR NOT own_output MATCHES "^C library ")
    message(FATAL_ERROR "the reference ${format} render did not run on the machine's own C library:\n${own_output}")
  endif()
  message(STATUS "${format}, old C library:\n${old_output}${format}, the machine's own:\n${own_output}")
  file(SIZE ${WORK}/${format}-old.f32 old_size)
  file(SHA256 ${WORK}/${format}-old.f32 old_hash)
  file(SHA256 ${WORK}/${format}-own.f32 own_hash)
  if(old_size EQUAL 0 OR NOT old_hash STREQUAL own_hash)
    message(FATAL_ERROR "the ${format} render on C library ${old_version} differs from the one on the machine's own")
  endif()
  set(${output_var} ${own_hash} PARENT_SCOPE)
endfunction()

set(file_vst ${LIBRARY})
set(file_clap ${CLAP_FILE})
foreach(format vst clap)
  render(${format} ${file_${format}} ${format}_hash)
endforeach()
# Both files hold the same effect, and the host plays the same programs
# through both in the same way.
if(NOT clap_hash STREQUAL vst_hash)
  message(FATAL_ERROR "the CLAP file renders the factory programs differently from the VST 2.4 library")
endif()

foreach(format vst clap)
  run(failures ${QEMU} -L ${root} ${host} allocation-failures ${format} ${file_${format}})
  message(STATUS "${format}: ${failures}")
endforeach()

# The loader reports each library it is asked to find (LD_DEBUG=libs, set in
# the emulated program only). An editor asked for as hosts ask: without a
# display the library asks for no libX11 at all; with one named, its dlopen
# reaches the old C library's loader, which finds no libX11 in the old tree,
# and the host gets no editor and keeps its own controls.
#   check_no_editor(<name> <answer the host prints> <host arguments...>)
function(check_no_editor name answer)
  foreach(display none named)
    if(display STREQUAL none)
      set(display_option -U DISPLAY)
    else()
      set(display_option -E DISPLAY=:0)
    endif()
    execute_process(COMMAND ${QEMU} -L ${root} ${display_option} -E LD_DEBUG=libs ${host} ${ARGN}
      OUTPUT_VARIABLE output ERROR_VARIABLE loader RESULT_VARIABLE failed)
    if(failed OR NOT output STREQUAL "C library ${old_version}\n${answer}\n")
      message(FATAL_ERROR "the ${name}, display ${display}, C library ${old_version} (${failed}):\n${output}${loader}")
    endif()
    string(FIND "${loader}" "find library=libX11.so.6" asked)
    if(display STREQUAL none AND NOT asked EQUAL -1)
      message(FATAL_ERROR "without a display the ${name} still looked for libX11:\n${loader}")
    endif()
    if(display STREQUAL named AND asked EQUAL -1)
      message(FATAL_ERROR "with a display named the ${name}'s dlopen never reached the loader:\n${loader}")
    endif()
    message(STATUS "${name}, display ${display}: ${output}")
  endforeach()
endfunction()

check_no_editor("VST 3 editor view" "editor view: none" view ${VST3_FILE})
check_no_editor("VST 2.4 editor" "vst editor: none" editor vst ${file_vst})
check_no_editor("CLAP editor" "clap editor: none" editor clap ${file_clap})
check_no_editor("LV2 editor" "lv2 editor: none" lv2ui ${LV2_UI_FILE} ${LV2_URI})
