# The browser build's dependencies, as the same targets the desktop build finds with find_package
# and pkg-config, so that the libraries' CMake files need no web branch of their own.
#
# Debian's emscripten cannot fetch its ports (its cache is frozen): SDL2 and Bullet come from
# CANOPY_WEB_PREFIX, where scripts/build_web.sh builds them from Debian's sources. The header-only
# libraries (fmt, spdlog, GLM, nlohmann-json, CLI11, stb) are the host's own headers, each folder
# copied alone into the build tree: putting the host's whole /usr/include on the path would mix its
# C library's headers into emscripten's.
set(CANOPY_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Where scripts/build_web.sh installed SDL2 and Bullet built with emscripten")
if(NOT EXISTS "${CANOPY_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${CANOPY_WEB_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No SDL2 and Bullet built for the browser in ${CANOPY_WEB_PREFIX}: "
                      "scripts/build_web.sh builds them")
endif()

set(host_include "${CMAKE_BINARY_DIR}/host-include")
foreach(folder fmt spdlog glm nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: scripts/setup.sh installs it")
  endif()
  file(COPY "/usr/include/${folder}" DESTINATION "${host_include}")
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${host_include}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL=1)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${host_include}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_include}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${host_include}")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${CANOPY_WEB_PREFIX}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${CANOPY_WEB_PREFIX}/lib/libBulletSoftBody.a" "${CANOPY_WEB_PREFIX}/lib/libBulletDynamics.a"
  "${CANOPY_WEB_PREFIX}/lib/libBulletCollision.a" "${CANOPY_WEB_PREFIX}/lib/libLinearMath.a")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${CANOPY_WEB_PREFIX}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${CANOPY_WEB_PREFIX}/lib/libSDL2.a")
# WebGL 2 through emscripten's GL library, which the app's link options select: no loader.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

# Debian's stb is a host library; the browser build compiles the parts the engine uses itself.
add_library(canopy_web_stb STATIC "${PROJECT_SOURCE_DIR}/cmake/web/stb_implementation.cpp")
target_include_directories(canopy_web_stb SYSTEM PUBLIC "${host_include}")
target_compile_options(canopy_web_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE canopy_web_stb)

# Every object exceptions-aware: with emscripten's default (caught nowhere), a damaged save or bad
# content would end the page instead of being reported as on the desktop.
target_compile_options(canopy_options INTERFACE -fexceptions)
target_link_options(canopy_options INTERFACE -fexceptions)
target_compile_options(canopy_web_stb PRIVATE -fexceptions)

# libc++ 13 has its coroutines only in <experimental/coroutine>; a newer one has <coroutine>.
include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_FLAGS -std=c++20)
check_include_file_cxx(coroutine CANOPY_HAS_STD_COROUTINE)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT CANOPY_HAS_STD_COROUTINE)
  target_include_directories(canopy_options SYSTEM INTERFACE "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/cmake/web/include>")
  target_compile_options(canopy_options INTERFACE -Wno-deprecated-experimental-coroutine)
endif()

# CMake knows no whole-archive linking for emscripten; wasm-ld takes the GNU flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
