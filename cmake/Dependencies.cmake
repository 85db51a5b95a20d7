# Third-party code: header-only libraries from Debian packages, libspng compiled from
# Debian's source package (fetched by scripts/setup.sh into .deps/), zlib, and the
# platform's crypto (OpenSSL natively, BCrypt on Windows).
add_library(veltrane_deps INTERFACE)

if(WIN32)
  # Never put /usr/include on the MinGW include path: it drags in glibc headers.
  # A folder of links to just the header-only libraries stands in for it.
  set(VELTRANE_SYSINC ${CMAKE_BINARY_DIR}/sysinclude)
  file(MAKE_DIRECTORY ${VELTRANE_SYSINC})
  foreach(lib boost stb nlohmann)
    if(NOT EXISTS ${VELTRANE_SYSINC}/${lib})
      file(CREATE_LINK /usr/include/${lib} ${VELTRANE_SYSINC}/${lib} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(veltrane_deps SYSTEM INTERFACE ${VELTRANE_SYSINC})
  target_link_libraries(veltrane_deps INTERFACE bcrypt ws2_32 mswsock)
  find_library(ZLIB_MINGW NAMES libz.a z PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH REQUIRED)
  set(VELTRANE_ZLIB ${ZLIB_MINGW})
else()
  find_package(ZLIB REQUIRED)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  find_package(Threads REQUIRED)
  # libcrypto's headers only (in the compiler's own search path): images/sha256.cpp loads the
  # library at the first hash.
  target_link_libraries(veltrane_deps INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
  set(VELTRANE_ZLIB ZLIB::ZLIB)
endif()

set(SPNG_DIR ${PROJECT_SOURCE_DIR}/.deps/libspng)
if(NOT EXISTS ${SPNG_DIR}/spng/spng.c)
  message(FATAL_ERROR "libspng sources missing: run scripts/setup.sh")
endif()
add_library(spng STATIC ${SPNG_DIR}/spng/spng.c)
target_include_directories(spng SYSTEM PUBLIC ${SPNG_DIR}/spng)
target_compile_definitions(spng PUBLIC SPNG_STATIC)
target_compile_options(spng PRIVATE -w)
target_link_libraries(spng PUBLIC ${VELTRANE_ZLIB})
if(NOT WIN32)
  target_link_libraries(spng PUBLIC m)
endif()
target_link_libraries(veltrane_deps INTERFACE spng)
