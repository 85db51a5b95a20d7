# The tray icon on the session bus: a StatusNotifierItem with its menu, through sdbus-c++.
# Included from linux/CMakeLists.txt (and, for building the tray's tests alone, from
# tests/linux/tray/CMakeLists.txt); sources are named from this file's folder so that it
# works from either.
find_package(sdbus-c++ QUIET CONFIG)
if(TARGET SDBusCpp::sdbus-c++)
  set(VELTRANE_SDBUS SDBusCpp::sdbus-c++)
else()
  # Debian's sdbus-c++.pc requires libsystemd.pc, which only libsystemd-dev brings; the CMake
  # package above needs neither, so this is the fallback, not the rule.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDBUSCPP REQUIRED IMPORTED_TARGET sdbus-c++)
  set(VELTRANE_SDBUS PkgConfig::SDBUSCPP)
endif()

# The icon's pictures are made at build time by the same code that would make them at start.
add_library(veltrane_tray_icon STATIC ${CMAKE_CURRENT_LIST_DIR}/tray_icon_pixmaps.cpp)
target_compile_options(veltrane_tray_icon PRIVATE -Wall -Wextra)
target_link_libraries(veltrane_tray_icon PUBLIC veltrane_core)
add_executable(veltrane_tray_icon_tool ${CMAKE_CURRENT_LIST_DIR}/tray_icon_tool.cpp)
target_compile_options(veltrane_tray_icon_tool PRIVATE -Wall -Wextra)
target_link_libraries(veltrane_tray_icon_tool PRIVATE veltrane_tray_icon veltrane_server veltrane_editor_files)
set(VELTRANE_TRAY_ICON_CPP ${CMAKE_CURRENT_BINARY_DIR}/tray_icon_builtin.cpp)
add_custom_command(
  OUTPUT ${VELTRANE_TRAY_ICON_CPP}
  COMMAND veltrane_tray_icon_tool ${VELTRANE_TRAY_ICON_CPP}
  DEPENDS veltrane_tray_icon_tool
  COMMENT "Making the tray icon's pictures"
  VERBATIM)

add_library(veltrane_linux_tray STATIC
  ${CMAKE_CURRENT_LIST_DIR}/status_notifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbus_menu.cpp
  ${VELTRANE_TRAY_ICON_CPP}
)
target_compile_options(veltrane_linux_tray PRIVATE -Wall -Wextra)
target_link_libraries(veltrane_linux_tray PUBLIC veltrane_desktop veltrane_core veltrane_tray_icon ${VELTRANE_SDBUS}
                      PRIVATE veltrane_editor_files)
