# Shared compile settings for every Canopy target.
#
# canopy_options carries what users of our libraries need too (the language level, and the
# sanitizers when asked for). Our warning flags and warnings-as-errors are our own business: they
# go on our targets only, privately, so a parent project's files never see them.
add_library(canopy_options INTERFACE)
target_compile_features(canopy_options INTERFACE cxx_std_20)
if(CANOPY_SANITIZE)
  target_compile_options(canopy_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(canopy_options INTERFACE -fsanitize=address,undefined)
endif()
if(CANOPY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CANOPY_FUZZ needs clang (libFuzzer); configure with the \"fuzz\" preset")
  endif()
  # Every library carries the fuzzer's coverage hooks and the sanitizers; only the fuzz targets link
  # libFuzzer's main (-fsanitize=fuzzer, fuzz/CMakeLists.txt). Clang 14 cannot emit a coroutine
  # with both coverage hooks and the function-type check ("Cannot represent a difference across
  # sections"), so that one check is left out; it only concerns calls through mistyped pointers.
  target_compile_options(canopy_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-sanitize=function -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(canopy_options INTERFACE -fsanitize=address,undefined)
endif()

add_library(canopy_warnings INTERFACE)
target_compile_options(canopy_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(CANOPY_WARNINGS_AS_ERRORS)
  target_compile_options(canopy_warnings INTERFACE -Werror)
  # GCC 12 reports -Wrestrict falsely inside libstdc++'s string concatenation at -O3 (GCC bug
  # 105329, fixed in 13), wherever a literal is prepended to a string. It stays a warning there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(canopy_warnings INTERFACE -Wno-error=restrict)
  endif()
endif()
# GCC 12's -Wmaybe-uninitialized misreads libstdc++'s own <regex> and <functional> under the
# sanitizers' instrumentation. The release builds keep the warning; the sanitizer build checks at
# run time what it would guess at.
if(CANOPY_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(canopy_warnings INTERFACE -Wno-maybe-uninitialized)
endif()

# canopy_use_warnings(TARGET): our warning settings for one of our own targets.
function(canopy_use_warnings target)
  target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:canopy_warnings>)
endfunction()

# canopy_use_precompiled_headers(TARGET [HEADERS...]): the headers that most of our files include,
# parsed once per target instead of once per file, privately, so a parent project's files never see
# them. Clang builds only (the clang and fuzz presets), where they save a quarter of the compile
# time. GCC 12 loses the system-header status of what it reads from a precompiled header and then
# reports libstdc++'s own false -Warray-bounds as errors; the GCC builds also keep every file
# honest about its includes, which a precompiled header would hide.
function(canopy_use_precompiled_headers target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <fmt/format.h> <algorithm>
                              <cstdint> <functional> <memory> <string> <string_view> <vector> ${ARGN})
    # Without a build time stamp in it, the same header builds the same file, which ccache can
    # then match for every file that includes it.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# canopy_add_library(NAME FOLDER [PUBLIC deps...] [PRIVATE deps...]): a library made of every
# source below FOLDER, so that a new file needs no CMake edit. Its include root is the repository
# root. Dependencies given without a keyword are public.
#
# Classes join registries (types, start-up hooks) from static initialisers in their own files,
# which a linker drops from a plain static archive when nothing names them. So NAME is an
# interface target that links the archive NAME_archive whole; consumers just link NAME.
function(canopy_add_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${name}_archive STATIC ${sources})
  target_include_directories(${name}_archive PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${name}_archive PUBLIC canopy_options)
  canopy_use_warnings(${name}_archive)
  canopy_use_precompiled_headers(${name}_archive)
  set(deps ${ARGN})
  if(deps)
    list(GET deps 0 first)
    if(NOT first MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      list(PREPEND deps PUBLIC)
    endif()
    target_link_libraries(${name}_archive ${deps})
  endif()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>")
endfunction()
