# Builds the Debian package with cpack and checks what a user's dpkg would
# see: name, version, architecture, maintainer, the package it takes over, the
# files and where they go (the VST 2.4 library, the LV2 bundle, the VST 3
# bundle's binary for this machine, the CLAP file, the changelog and the
# copyright), that each library is built for that architecture and exports its
# entry points and nothing else, and that the libc6 dependency is the newest
# GLIBC version their symbol tables name.
#
# cmake -DCPACK_CONFIG=... -DWORK=folder -DNAME=grumwell -DVERSION=1.0.1-1
#       -DARCHITECTURE=armhf -DFORMER_PACKAGE=grumwell-vst
#       -DMAINTAINER="name <address>" -DREADELF=... -DVST3_MACHINE=armv7l
#       -P CheckPackage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/PackageTestSupport.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run(ignored cpack --config ${CPACK_CONFIG} -B ${WORK})
file(GLOB packages ${WORK}/*.deb)
list(LENGTH packages count)
expect("packages built" "${count}" 1)
list(GET packages 0 package)
get_filename_component(package_name ${package} NAME)
expect("file name" "${package_name}" "${NAME}_${VERSION}_${ARCHITECTURE}.deb")

foreach(field Package Version Architecture Maintainer Conflicts Replaces Depends)
  control_field(control_${field} ${package} ${field})
endforeach()
expect("Package" "${control_Package}" ${NAME})
expect("Version" "${control_Version}" ${VERSION})
expect("Architecture" "${control_Architecture}" ${ARCHITECTURE})
expect("Maintainer" "${control_Maintainer}" "${MAINTAINER}")
expect("Conflicts" "${control_Conflicts}" ${FORMER_PACKAGE})
expect("Replaces" "${control_Replaces}" ${FORMER_PACKAGE})

# What each library is and exactly what it exports, as kind:name. The CLAP
# entry is a record that hosts read, not a function.
set(vst2_library /usr/lib/vst/Grumwell.so)
set(lv2_bundle /usr/lib/lv2/Grumwell.lv2)
set(lv2_library ${lv2_bundle}/Grumwell.so)
set(lv2_ui_library ${lv2_bundle}/Grumwell_ui.so)
set(vst3_library /usr/lib/vst3/Grumwell.vst3/Contents/${VST3_MACHINE}-linux/Grumwell.so)
set(clap_library /usr/lib/clap/Grumwell.clap)
set(exports_${vst2_library} FUNC:VSTPluginMain)
set(exports_${lv2_library} FUNC:lv2_descriptor)
set(exports_${lv2_ui_library} FUNC:lv2ui_descriptor)
set(exports_${vst3_library} FUNC:GetPluginFactory FUNC:ModuleEntry FUNC:ModuleExit)
set(exports_${clap_library} OBJECT:clap_entry)
set(libraries ${vst2_library} ${lv2_library} ${lv2_ui_library} ${vst3_library} ${clap_library})

# Contents: the libraries, the LV2 bundle's descriptions and pedal face for
# web hosts, the changelog and copyright, the folders down to them, nothing else.
set(doc /usr/share/doc/${NAME})
set(pedal_face ${lv2_bundle}/modgui.ttl)
foreach(file icon.html stylesheet.css script.js panel.png knob.png switch.png footswitch.png light.png jack-in.png
    jack-out.png meter.png screenshot.png thumbnail.png)
  list(APPEND pedal_face ${lv2_bundle}/modgui/${file})
endforeach()
set(expected_files ${libraries} ${lv2_bundle}/Grumwell.ttl ${lv2_bundle}/manifest.ttl ${lv2_bundle}/presets.ttl
  ${pedal_face} ${doc}/changelog.Debian.gz ${doc}/copyright)
list(SORT expected_files)
set(folders /)
foreach(file IN LISTS expected_files)
  get_filename_component(folder ${file} DIRECTORY)
  while(NOT folder STREQUAL "/")
    list(APPEND folders ${folder}/)
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
endforeach()
run(listing dpkg-deb --contents ${package})
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
set(files "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^.* \\./" "/" path "${entry}")
  if(entry MATCHES "^-")
    list(APPEND files ${path})
  elseif(NOT entry MATCHES "^d" OR NOT path IN_LIST folders)
    message(SEND_ERROR "unexpected entry in the package: ${entry}")
  endif()
endforeach()
list(SORT files)
expect("files" "${files}" "${expected_files}")

run(ignored dpkg-deb --extract ${package} ${WORK}/root)

# The changelog's newest entry is this package at this version, and the
# copyright names the same contact as the control file.
run(changelog gzip --decompress --stdout ${WORK}/root${doc}/changelog.Debian.gz)
string(REGEX MATCH "^[^\n]*" newest_entry "${changelog}")
if(NOT newest_entry MATCHES "^${NAME} \\(([^)]+)\\) ")
  message(SEND_ERROR "the changelog does not begin with an entry of ${NAME}: ${newest_entry}")
endif()
expect("version of the changelog's newest entry" "${CMAKE_MATCH_1}" ${VERSION})
file(READ ${WORK}/root${doc}/copyright copyright)
if(NOT copyright MATCHES "\nUpstream-Contact: ([^\n]*)\n")
  message(SEND_ERROR "no Upstream-Contact in the copyright:\n${copyright}")
endif()
expect("Upstream-Contact" "${CMAKE_MATCH_1}" "${MAINTAINER}")
if(copyright MATCHES "@[A-Z_]+@")
  message(SEND_ERROR "the copyright keeps a placeholder: ${CMAKE_MATCH_0}")
endif()

set(newest "")
foreach(packaged IN LISTS libraries)
  set(library ${WORK}/root${packaged})
  run(header ${READELF} --file-header ${library})
  string(REGEX MATCH "Machine: +([^\n]+)" ignored "${header}")
  set(machine "${CMAKE_MATCH_1}")
  if(ARCHITECTURE STREQUAL armhf)
    expect("machine of ${packaged}" "${machine}" ARM)
    if(NOT header MATCHES "hard-float ABI")
      message(SEND_ERROR "${packaged} is not built for the hard-float ABI:\n${header}")
    endif()
  elseif(ARCHITECTURE STREQUAL arm64)
    expect("machine of ${packaged}" "${machine}" AArch64)
  elseif(ARCHITECTURE STREQUAL amd64)
    expect("machine of ${packaged}" "${machine}" "Advanced Micro Devices X86-64")
  endif()

  # The symbol table names the version of every C library function used.
  run(symbols ${READELF} --dyn-syms --wide ${library})
  string(REGEX MATCHALL "@GLIBC_[0-9]+(\\.[0-9]+)+" versions "${symbols}")
  set(library_newest "")
  foreach(version IN LISTS versions)
    string(REPLACE "@GLIBC_" "" version "${version}")
    if(library_newest STREQUAL "" OR version VERSION_GREATER library_newest)
      set(library_newest ${version})
    endif()
  endforeach()
  if(library_newest STREQUAL "")
    message(SEND_ERROR "no versioned C library symbol in ${packaged}")
  elseif(newest STREQUAL "" OR library_newest VERSION_GREATER newest)
    set(newest ${library_newest})
  endif()
  # Defined, visible symbols: "Num: Value Size Type Bind Vis Ndx Name".
  string(REGEX MATCHALL "[A-Z]+ +(GLOBAL|WEAK|UNIQUE) +(DEFAULT|PROTECTED) +[0-9]+ +[^ \n@]+" defined "${symbols}")
  list(TRANSFORM defined REPLACE "^([A-Z]+) .* ([^ ]+)$" "\\1:\\2")
  list(SORT defined)
  set(expected_exports ${exports_${packaged}})
  list(SORT expected_exports)
  expect("exports of ${packaged}" "${defined}" "${expected_exports}")
endforeach()
expect("Depends" "${control_Depends}" "libc6 (>= ${newest})")
message(STATUS "${package_name}: Depends: ${control_Depends}")
