# The Windows release: manifest, icon and version compiled into the executable, and the two things
# a user downloads, Mirator-<version>-win32.zip and Mirator-<version>-setup.exe, made by
#   cmake --build --preset windows --target package
enable_language(RC)

find_program(MIRATOR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(MIRATOR_ICOTOOL icotool REQUIRED)
find_program(MIRATOR_MAKENSIS makensis REQUIRED)

set(MIRATOR_WINDOWS_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging/windows)
set(MIRATOR_WINDOWS_OUT_DIR ${PROJECT_BINARY_DIR}/packaging/windows)
set(MIRATOR_WINDOWS_ICON ${MIRATOR_WINDOWS_OUT_DIR}/Mirator.ico)

# The icon is drawn from the same SVG as the Linux one, at each size Windows asks for; the
# 256-pixel image stays PNG-compressed, as is usual at that size.
function(_mirator_add_windows_icon)
  set(svg ${PROJECT_SOURCE_DIR}/packaging/mirator.svg)
  set(pngs)
  foreach(size 16 32 48 256)
    set(png ${MIRATOR_WINDOWS_OUT_DIR}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${MIRATOR_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
      DEPENDS ${svg}
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  list(POP_BACK pngs large)
  add_custom_command(OUTPUT ${MIRATOR_WINDOWS_ICON}
    COMMAND ${MIRATOR_ICOTOOL} --create --output ${MIRATOR_WINDOWS_ICON} ${pngs} --raw=${large}
    DEPENDS ${pngs} ${large}
    VERBATIM)
  add_custom_target(mirator_windows_icon DEPENDS ${MIRATOR_WINDOWS_ICON})
endfunction()

# Compiles the manifest, the icon and the version information into target.
function(mirator_add_windows_resources target)
  if(NOT TARGET mirator_windows_icon)
    _mirator_add_windows_icon()
  endif()
  set(MIRATOR_MANIFEST ${MIRATOR_WINDOWS_PACKAGING_DIR}/Mirator.exe.manifest)
  set(MIRATOR_ICON ${MIRATOR_WINDOWS_ICON})
  set(rc ${MIRATOR_WINDOWS_OUT_DIR}/Mirator.rc)
  configure_file(${MIRATOR_WINDOWS_PACKAGING_DIR}/Mirator.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reports no dependencies, so name them.
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${MIRATOR_MANIFEST};${MIRATOR_WINDOWS_ICON}")
  add_dependencies(${target} mirator_windows_icon)
endfunction()

# The target `package`: the zip and the installer, both holding target's executable without its
# symbols, the shot sound beside it, the readme and the licence.
function(mirator_add_windows_package target sound)
  set(version ${PROJECT_VERSION})
  set(stage ${MIRATOR_WINDOWS_OUT_DIR}/stage)
  set(zip ${PROJECT_BINARY_DIR}/Mirator-${version}-win32.zip)
  set(setup ${PROJECT_BINARY_DIR}/Mirator-${version}-setup.exe)

  # Notepad and the installer's licence page want Windows line ends.
  foreach(text README.txt LICENSE.txt)
    configure_file(${MIRATOR_WINDOWS_PACKAGING_DIR}/${text} ${MIRATOR_WINDOWS_OUT_DIR}/${text}
      @ONLY NEWLINE_STYLE WIN32)
  endforeach()
  set(texts ${MIRATOR_WINDOWS_OUT_DIR}/README.txt ${MIRATOR_WINDOWS_OUT_DIR}/LICENSE.txt)
  set(files Mirator.exe schuss.wav README.txt LICENSE.txt)

  add_custom_command(OUTPUT ${stage}/Mirator.exe ${stage}/schuss.wav ${stage}/README.txt
                            ${stage}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_STRIP} --strip-all -o ${stage}/Mirator.exe $<TARGET_FILE:${target}>
    COMMAND ${CMAKE_COMMAND} -E copy ${sound} ${stage}/schuss.wav
    COMMAND ${CMAKE_COMMAND} -E copy ${texts} ${stage}
    DEPENDS ${target} ${sound} ${texts}
    VERBATIM)
  list(TRANSFORM files PREPEND ${stage}/ OUTPUT_VARIABLE staged)

  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${files}
    WORKING_DIRECTORY ${stage}
    DEPENDS ${staged}
    VERBATIM)

  set(script ${MIRATOR_WINDOWS_PACKAGING_DIR}/Mirator.nsi)
  add_custom_command(OUTPUT ${setup}
    COMMAND ${MIRATOR_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${version} -DSTAGE=${stage}
            -DICON=${MIRATOR_WINDOWS_ICON} -DOUTFILE=${setup} ${script}
    DEPENDS ${script} ${staged} ${MIRATOR_WINDOWS_ICON} mirator_windows_icon
    VERBATIM)

  add_custom_target(package DEPENDS ${zip} ${setup})
endfunction()

if(TARGET mirator)
  mirator_add_windows_resources(mirator)
  mirator_add_windows_package(mirator ${MIRATOR_SOUND_FILE})
endif()
