# Shared compile settings for every Canopy target.
#
# canopy_options carries what users of our libraries need too (the language level, and the
# sanitizers when asked for). Our warning flags and warnings-as-errors are our own business: they
# go on our targets only, privately, so a parent project's files never see them.
include(GNUInstallDirs)

add_library(canopy_options INTERFACE)
set_target_properties(canopy_options PROPERTIES EXPORT_NAME options)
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

# canopy_add_library(NAME FOLDER... [EXCLUDE REGEX...] [EXPORT_NAME NAME] [PUBLIC deps...]
#                    [PRIVATE deps...]): a
# library made of every source below each FOLDER (a folder or a single .cpp file, relative to the
# repository root), so that a new file needs no CMake edit; sources matching an EXCLUDE regular
# expression belong to another library. Its include root is the repository root in the tree and
# the prefix's include/ once installed. Dependencies given without a keyword after the folders are
# public. EXPORT_NAME is the name in the installed package (canopy::NAME); the archive's is
# NAME_archive.
#
# Classes join registries (types, start-up hooks) from static initialisers in their own files,
# which a linker drops from a plain static archive when nothing names them. So NAME is an
# interface target that links the archive NAME_archive whole; consumers just link NAME.
function(canopy_add_library name)
  set(folders)
  set(excludes)
  set(deps)
  set(export_name ${name})
  set(mode folders)
  foreach(arg ${ARGN})
    if(arg STREQUAL "EXCLUDE")
      set(mode excludes)
    elseif(arg STREQUAL "EXPORT_NAME")
      set(mode export_name)
    elseif(mode STREQUAL "export_name")
      set(export_name ${arg})
      set(mode folders)
    elseif(arg MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
      set(mode deps)
      list(APPEND deps ${arg})
    elseif(mode STREQUAL "folders" AND (IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${arg} OR arg MATCHES "\\.cpp$"))
      list(APPEND folders ${arg})
    elseif(mode STREQUAL "excludes")
      list(APPEND excludes ${arg})
    else()
      # A dependency right after the folders, without a keyword: public.
      if(NOT deps)
        list(APPEND deps PUBLIC)
      endif()
      set(mode deps)
      list(APPEND deps ${arg})
    endif()
  endforeach()
  set(sources)
  foreach(folder ${folders})
    if(folder MATCHES "\\.cpp$")
      list(APPEND sources ${PROJECT_SOURCE_DIR}/${folder})
    else()
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
      list(APPEND sources ${found})
    endif()
  endforeach()
  foreach(pattern ${excludes})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name}_archive STATIC ${sources})
  target_include_directories(${name}_archive PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                                    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name}_archive PUBLIC canopy_options)
  canopy_use_warnings(${name}_archive)
  canopy_use_precompiled_headers(${name}_archive)
  if(deps)
    target_link_libraries(${name}_archive ${deps})
  endif()
  add_library(${name} INTERFACE)
  # An export does not rename targets inside $<LINK_LIBRARY>, so the installed name is given here.
  target_link_libraries(${name} INTERFACE
    "$<BUILD_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>>"
    "$<INSTALL_INTERFACE:$<LINK_LIBRARY:WHOLE_ARCHIVE,canopy::${export_name}_archive>>")
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${export_name})
  set_target_properties(${name}_archive PROPERTIES EXPORT_NAME ${export_name}_archive)
endfunction()
