# The browser build of the executable, in two forms linked from the same compiled libraries:
#   canopy       the page's game: canopy.js, canopy.wasm and canopy.data (the content, preloaded
#                at /content) in CANOPY_WEB_OUTPUT, beside the page's own files from web/; WebGL 2,
#                the data folder on the browser's IndexedDB (web/canopy_pre.js)
#   canopy_node  the same code under node on the host's own files (CANOPY_WEB_NODE_OUTPUT/canopy.js),
#                for the tests that compare it with the desktop build: digests, recordings, saves
set(CANOPY_WEB_OUTPUT "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page and its game go")
set(CANOPY_WEB_NODE_OUTPUT "${PROJECT_SOURCE_DIR}/build/web-node" CACHE PATH "Where the node build goes")

get_target_property(app_sources canopy SOURCES)
add_executable(canopy_node ${app_sources})
foreach(property LINK_LIBRARIES COMPILE_DEFINITIONS)
  get_target_property(value canopy ${property})
  set_property(TARGET canopy_node PROPERTY ${property} ${value})
endforeach()
canopy_use_precompiled_headers(canopy_node)

foreach(target canopy canopy_node)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    # emcc 3.1.6 names SDL's emscripten callbacks but does not pull them in by itself. From a
    # file: the names start with '$', which the build's shell would expand.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/web/library_funcs.json")
endforeach()

# Straight on the host's files, exit status and all, so a test runs it as it runs the desktop game.
set_target_properties(canopy_node PROPERTIES OUTPUT_NAME canopy SUFFIX ".js"
                                             RUNTIME_OUTPUT_DIRECTORY "${CANOPY_WEB_NODE_OUTPUT}")
target_link_options(canopy_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

set(web_source "${PROJECT_SOURCE_DIR}/web")
set_target_properties(canopy PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CANOPY_WEB_OUTPUT}")
target_link_options(canopy PRIVATE
  -sENVIRONMENT=web -lidbfs.js -sFORCE_FILESYSTEM=1 "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS']"
  "SHELL:-sEXPORTED_FUNCTIONS=['_main','_canopy_page_hidden','_canopy_set_safe_area']"
  "SHELL:--pre-js ${web_source}/canopy_pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
# Linked again when the content or the pre-js changes.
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
