# Shared compile settings for every Canopy target.
add_library(canopy_options INTERFACE)
target_compile_features(canopy_options INTERFACE cxx_std_20)
target_compile_options(canopy_options INTERFACE -Wall -Wextra -Wpedantic)
if(CANOPY_WARNINGS_AS_ERRORS)
  target_compile_options(canopy_options INTERFACE -Werror)
endif()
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
  # libFuzzer's main (-fsanitize=fuzzer, fuzz/CMakeLists.txt).
  target_compile_options(canopy_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(canopy_options INTERFACE -fsanitize=address,undefined)
endif()

# canopy_add_library(NAME FOLDER DEPS...): a library made of every source below FOLDER, so that a
# new file needs no CMake edit. Its include root is the repository root.
#
# Classes join registries (types, start-up hooks) from static initialisers in their own files,
# which a linker drops from a plain static archive when nothing names them. So NAME is an
# interface target that links the archive NAME_archive whole; consumers just link NAME.
function(canopy_add_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${name}_archive STATIC ${sources})
  target_include_directories(${name}_archive PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${name}_archive PUBLIC canopy_options ${ARGN})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>")
endfunction()
