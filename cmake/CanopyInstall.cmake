# `cmake --install`: the headers, each under the include path it has in the tree (platform/...,
# quorvel_tools/...), the static libraries and the CMake package "canopy" that finds them:
#
#   find_package(canopy 0.1 CONFIG REQUIRED [COMPONENTS window])
#   target_link_libraries(my_game PRIVATE canopy::quorvel_tools [canopy::platform_window])
#
# The game (canopy::game) is Canopy itself and stays in this tree; other games link the engine and
# the tool library.
include(CMakePackageConfigHelpers)

set(CANOPY_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/canopy)

# Bullet's adapter is behind the engine's sources; its headers name Bullet's own and are no use
# to a user of ours.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h" PATTERN "bullet" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/quorvel_tools DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")

install(TARGETS canopy_options canopy_platform canopy_platform_archive quorvel_tools quorvel_tools_archive
        EXPORT canopyTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT canopyTargets NAMESPACE canopy:: DESTINATION ${CANOPY_INSTALL_CMAKEDIR})
if(TARGET canopy_platform_window)
  install(TARGETS canopy_platform_window canopy_platform_window_archive
          EXPORT canopyWindowTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT canopyWindowTargets NAMESPACE canopy:: DESTINATION ${CANOPY_INSTALL_CMAKEDIR})
endif()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/canopyConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/canopyConfig.cmake
                              INSTALL_DESTINATION ${CANOPY_INSTALL_CMAKEDIR})
# A 0.x version promises nothing across minor versions: 0.1 finds 0.1.y only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/canopyConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/canopyConfig.cmake ${PROJECT_BINARY_DIR}/canopyConfigVersion.cmake
        DESTINATION ${CANOPY_INSTALL_CMAKEDIR})
