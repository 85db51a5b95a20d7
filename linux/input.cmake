# The X11 input side of the Linux program: hotkey grabs, the aiming button, key and controller, the active
# program and the autostart entry. Included from linux/CMakeLists.txt.
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xi)
  message(FATAL_ERROR "libXi (XInput 2) is missing: install libxi-dev")
endif()
if(NOT TARGET X11::XRes)
  message(FATAL_ERROR "libXRes (X-Resource) is missing: install libxres-dev")
endif()

# The aiming button is asked through XCB on a connection of its own (aim_buttons.h says why).
# libXi and libxcb-xinput are loaded when aiming starts (xinput_library.h): their headers only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(XCB_XINPUT REQUIRED xcb-xinput)

add_library(veltrane_linux_input STATIC
  ${CMAKE_CURRENT_LIST_DIR}/x_error_trap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x_lost_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_symbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x_keymap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x_hotkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xinput_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aim_buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointer_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aim_poller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x_aim_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pad_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pad_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/active_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/autostart_entry.cpp
)
target_compile_options(veltrane_linux_input PRIVATE -Wall -Wextra)
target_include_directories(veltrane_linux_input SYSTEM PRIVATE ${X11_Xi_INCLUDE_PATH} ${XCB_XINPUT_INCLUDE_DIRS})
target_link_libraries(veltrane_linux_input PUBLIC veltrane_desktop veltrane_core X11::X11 X11::XRes PkgConfig::XCB ${CMAKE_DL_LIBS})
