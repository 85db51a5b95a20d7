# Fails when a folder of the program includes a header of a folder it may not use, when a
# folder holding C++ sources has no place below, or when an include names a folder that has
# none. Every source file counts, in subfolders too, however the #include is spaced.
#   cmake -DROOT=<source dir> -P layering.cmake
#
# Each program folder with the folders it may include besides itself. The two programs sit
# on top and never use each other, sharing what they decide alike through desktop/; the
# widget shares nothing with the rest.
set(uses_model "")
set(uses_codes model)
set(uses_images model)
set(uses_render model images)
set(uses_library model images render)
set(uses_server model codes images render library)
set(uses_desktop model images server)
set(uses_shell model codes images render library server desktop)
set(uses_linux model codes images render library server desktop)
set(uses_gamebar "")
set(program model codes images render library server desktop shell linux gamebar)
# Folders outside the program that may use every folder of it (and, for tests, their own
# helpers under tests/), and folders without C++ of their own.
set(outside tests bench fuzz)
set(no_cxx editor scripts docs cmake node_modules build .deps .git .github artifacts dist)

cmake_policy(SET CMP0009 NEW)
set(failures "")
file(GLOB entries RELATIVE ${ROOT} ${ROOT}/*)
foreach(entry ${entries})
  if(NOT IS_DIRECTORY ${ROOT}/${entry})
    continue()
  endif()
  list(FIND program ${entry} isProgram)
  list(FIND outside ${entry} isOutside)
  list(FIND no_cxx ${entry} isPlain)
  if(isProgram GREATER -1 OR isOutside GREATER -1 OR entry MATCHES "^(node_modules|build|\\.deps|\\.git)$")
    continue()
  endif()
  file(GLOB_RECURSE cxx ${ROOT}/${entry}/*.h ${ROOT}/${entry}/*.hpp ${ROOT}/${entry}/*.cpp)
  if(isPlain EQUAL -1 AND cxx)
    list(APPEND failures "${entry}/: a folder with C++ sources that has no place in layering.cmake")
  elseif(isPlain GREATER -1 AND cxx)
    list(APPEND failures "${entry}/: listed as holding no C++, but it does")
  endif()
endforeach()

foreach(folder ${program})
  set(allowed ${folder} ${uses_${folder}})
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      if(NOT header MATCHES "/")
        continue()  # a header beside the source, in its own folder
      endif()
      string(REGEX REPLACE "^([^/]*)/.*" "\\1" used "${header}")
      list(FIND program ${used} known)
      list(FIND allowed ${used} permitted)
      if(known EQUAL -1 AND EXISTS ${ROOT}/${used})
        list(APPEND failures "${source}: ${line} (folder ${used}/ has no place in layering.cmake)")
      elseif(known GREATER -1 AND permitted EQUAL -1)
        list(APPEND failures "${source}: ${line} (${folder}/ may not use ${used}/)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  # One unwrapped line each; FATAL_ERROR would re-flow them.
  foreach(failure ${failures})
    message(STATUS "layering: ${failure}")
  endforeach()
  message(FATAL_ERROR "layering broken")
endif()
message(STATUS "every folder includes only what it may")
