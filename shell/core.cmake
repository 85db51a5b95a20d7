# The shell's portable pieces: the frame file, the Windows-only decisions and the paths. They
# build natively as well, so their tests run on both sides. Included from shell/ (Windows)
# and from tests/shell/ (every build).
if(NOT TARGET veltrane_shell_core)
  add_library(veltrane_shell_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/widget_frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell_paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows_player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/action_message.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup_approved.cpp
    ${CMAKE_CURRENT_LIST_DIR}/aim_access.cpp
    ${CMAKE_CURRENT_LIST_DIR}/instance_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tray_retry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logon_task.cpp
  )
  target_link_libraries(veltrane_shell_core PUBLIC veltrane_desktop veltrane_core)
  target_compile_options(veltrane_shell_core PRIVATE -Wall -Wextra)
endif()
