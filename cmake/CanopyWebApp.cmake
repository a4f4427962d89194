# The browser build of the executable: canopy.js and canopy.wasm (and, for the page, canopy.data
# with the content and the page's own files) in CANOPY_WEB_OUTPUT.
#   CANOPY_WEB_TARGET=browser  the page: WebGL 2, content preloaded at /content, the data folder on
#                              the browser's IndexedDB (web/canopy_pre.js)
#   CANOPY_WEB_TARGET=node     the same code under node on the host's own files, for the tests that
#                              compare it with the desktop build (digests, recordings, saves)
set(CANOPY_WEB_TARGET browser CACHE STRING "What the browser build is for: browser or node")
set_property(CACHE CANOPY_WEB_TARGET PROPERTY STRINGS browser node)
set(CANOPY_WEB_OUTPUT "${CMAKE_BINARY_DIR}/out" CACHE PATH "Where the browser build's files go")

set_target_properties(canopy PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CANOPY_WEB_OUTPUT}")
target_link_options(canopy PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  # emcc 3.1.6 names SDL's emscripten callbacks but does not pull them in by itself. From a file:
  # the names start with '$', which the build's shell would expand.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library_funcs.json")

if(CANOPY_WEB_TARGET STREQUAL "node")
  # Straight on the host's files, exit status and all, so a test runs it as it runs the desktop game.
  target_link_options(canopy PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
else()
  set(web_source "${PROJECT_SOURCE_DIR}/web")
  target_link_options(canopy PRIVATE
    -sENVIRONMENT=web -lidbfs.js
    -sFORCE_FILESYSTEM=1 "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS']"
    "SHELL:-sEXPORTED_FUNCTIONS=['_main','_canopy_page_hidden','_canopy_set_safe_area']"
    "SHELL:--pre-js ${web_source}/canopy_pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
  # Relinked when the content or the pre-js changes.
  file(GLOB_RECURSE web_content CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
  set_property(TARGET canopy APPEND PROPERTY LINK_DEPENDS "${web_source}/canopy_pre.js" ${web_content})
  # The page around the game, copied beside it.
  file(GLOB page_files CONFIGURE_DEPENDS "${web_source}/*.html" "${web_source}/*.css" "${web_source}/*.webmanifest"
       "${web_source}/*.png" "${web_source}/sw.js" "${web_source}/page.js")
  foreach(file ${page_files})
    get_filename_component(name "${file}" NAME)
    add_custom_command(OUTPUT "${CANOPY_WEB_OUTPUT}/${name}" DEPENDS "${file}"
                       COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${CANOPY_WEB_OUTPUT}/${name}")
    list(APPEND page_outputs "${CANOPY_WEB_OUTPUT}/${name}")
  endforeach()
  add_custom_target(canopy_page ALL DEPENDS ${page_outputs})
endif()
