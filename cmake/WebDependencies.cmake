# What the browser build needs beside emscripten: the header-only libraries (JSON, glm,
# stb) and exceptions, since the game catches its content errors (native wasm
# exceptions: smaller and faster than emscripten's JavaScript emulation; main must then
# return, not unwind, past the frame loop, see RunWeb).
#
# The libraries' own package files name the whole system include folder, which would let
# the host's C library shadow emscripten's. The build instead links each library's folder
# into an include folder of its own and makes the targets the rest of the build expects.

find_path(ML_SYSTEM_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ML_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${ML_WEB_INCLUDE})
foreach(lib glm nlohmann stb)
  if(NOT EXISTS ${ML_SYSTEM_INCLUDE}/${lib})
    message(FATAL_ERROR "the web build needs ${ML_SYSTEM_INCLUDE}/${lib} (scripts/setup installs it)")
  endif()
  file(CREATE_LINK ${ML_SYSTEM_INCLUDE}/${lib} ${ML_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

foreach(target nlohmann_json::nlohmann_json glm::glm)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ML_WEB_INCLUDE})
endforeach()

add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# What a player waits for is the download, so the code is optimised for size, across the
# whole program at link time: -Oz takes a fifth off the gzipped wasm of -O3, the
# link-time pass another 6 % (docs/performance.md).
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG -flto")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz -flto")

# Debian's emscripten finds its JavaScript tools (acorn) through NODE_PATH when it links.
find_path(ML_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${ML_NODE_MODULES})
