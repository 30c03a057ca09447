# The static site that a browser loads: the page, its glue, the compiled program, the shot sound,
# the web app manifest with its icons, and a service worker that keeps all of them for offline
# use. mirator_add_web_package makes Mirator-<version>-web.zip of it for hosting.
find_program(MIRATOR_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Cached, so that a test's site of its own finds them too.
set(MIRATOR_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/src/web/site CACHE INTERNAL "The page's files")
# Every file of a site, the service worker last; it keeps all the others.
set(MIRATOR_WEB_SITE_FILES index.html page.css page.js manifest.webmanifest icon.svg icon-192.png
    icon-512.png schuss.wav mirator.js mirator.wasm CACHE INTERNAL "Every file of a site")
# The page's script, written in parts by job and served as one file: every file more is one more
# request before the first frame.
set(MIRATOR_WEB_SCRIPT_PARTS common drawing pointer keys sound CACHE INTERNAL
    "The parts of page.js, in their order")

# Puts target (whose main starts the program) into the folder site with everything the page needs.
function(mirator_add_web_site target site)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME mirator RUNTIME_OUTPUT_DIRECTORY ${site})
  set(outputs)
  foreach(file index.html page.css manifest.webmanifest)
    add_custom_command(OUTPUT ${site}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${MIRATOR_WEB_PAGE_DIR}/${file} ${site}/${file}
      DEPENDS ${MIRATOR_WEB_PAGE_DIR}/${file}
      VERBATIM)
    list(APPEND outputs ${site}/${file})
  endforeach()

  set(parts)
  foreach(part IN LISTS MIRATOR_WEB_SCRIPT_PARTS)
    list(APPEND parts ${MIRATOR_WEB_PAGE_DIR}/page/${part}.js)
  endforeach()
  list(JOIN parts "," joined)
  add_custom_command(OUTPUT ${site}/page.js
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${site}/page.js -DINPUTS=${joined}
            -P ${PROJECT_SOURCE_DIR}/cmake/JoinFiles.cmake
    DEPENDS ${parts} ${PROJECT_SOURCE_DIR}/cmake/JoinFiles.cmake
    VERBATIM)
  list(APPEND outputs ${site}/page.js)

  set(svg ${PROJECT_SOURCE_DIR}/packaging/mirator.svg)
  add_custom_command(OUTPUT ${site}/icon.svg
    COMMAND ${CMAKE_COMMAND} -E copy ${svg} ${site}/icon.svg
    DEPENDS ${svg}
    VERBATIM)
  list(APPEND outputs ${site}/icon.svg)
  # The icons with a palette: a fifth of the bytes of full colour, and they look the same.
  set(icon_palette ${PROJECT_SOURCE_DIR}/tools/web/palette_icon.py)
  foreach(size 192 512)
    add_custom_command(OUTPUT ${site}/icon-${size}.png
      COMMAND ${MIRATOR_RSVG_CONVERT} --width ${size} --height ${size}
              --output ${site}/icon-${size}.png ${svg}
      COMMAND /usr/bin/python3 ${icon_palette} ${site}/icon-${size}.png
      DEPENDS ${svg} ${icon_palette}
      VERBATIM)
    list(APPEND outputs ${site}/icon-${size}.png)
  endforeach()

  add_custom_command(OUTPUT ${site}/schuss.wav
    COMMAND ${CMAKE_COMMAND} -E copy ${MIRATOR_SOUND_FILE} ${site}/schuss.wav
    DEPENDS ${MIRATOR_SOUND_FILE}
    VERBATIM)
  list(APPEND outputs ${site}/schuss.wav)

  # Its cache is named after the contents, so that a new build replaces what browsers keep.
  set(writer ${PROJECT_SOURCE_DIR}/tools/web/service_worker.py)
  add_custom_command(OUTPUT ${site}/sw.js
    COMMAND ${Python3_EXECUTABLE} ${writer} ${MIRATOR_WEB_PAGE_DIR}/sw.js.in ${site}
            ${MIRATOR_WEB_SITE_FILES}
    DEPENDS ${writer} ${MIRATOR_WEB_PAGE_DIR}/sw.js.in ${outputs} ${target}
    VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${site}/sw.js)
endfunction()

# The target `package`: the site as one zip, the files at its top, ready to unpack where a web
# server serves them.
function(mirator_add_web_package target site)
  set(zip ${PROJECT_BINARY_DIR}/Mirator-${PROJECT_VERSION}-web.zip)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${MIRATOR_WEB_SITE_FILES} sw.js
    WORKING_DIRECTORY ${site}
    DEPENDS ${site}/sw.js ${target}_site
    VERBATIM)
  add_custom_target(package DEPENDS ${zip})
endfunction()
