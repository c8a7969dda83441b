# Shared compile settings and the helper that turns a source folder into a library.

add_library(tessara_options INTERFACE)
target_compile_options(tessara_options INTERFACE -Wall -Wextra)
if(TESSARA_WERROR)
  target_compile_options(tessara_options INTERFACE -Werror)
endif()
target_include_directories(tessara_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(TESSARA_SANITIZE)
  target_compile_options(tessara_options INTERFACE -fsanitize=${TESSARA_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(tessara_options INTERFACE -fsanitize=${TESSARA_SANITIZE})
  # Undefined behaviour fails the test that meets it instead of printing a line.
  if(TESSARA_SANITIZE MATCHES "undefined")
    target_compile_options(tessara_options INTERFACE -fno-sanitize-recover=undefined)
  endif()
endif()

# In the fuzzing build every library carries libFuzzer's coverage counters and the
# sanitizers, so that the fuzz targets are guided by, and check, the readers themselves.
if(TESSARA_FUZZ)
  target_compile_options(tessara_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(tessara_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
target_link_libraries(tessara_options INTERFACE Threads::Threads)

# Native backends are the files of src/platform named *SDL.cpp, *GL.cpp or *AL.cpp;
# everything else in a folder builds and runs without a display or a sound card.
set(TESSARA_NATIVE_REGEX ".*(SDL|GL|AL)\\.cpp$")

# tessara_folder_library(NAME DIR [DEPS ...]): a static library of every headless
# .cpp under src/DIR, linked publicly to DEPS. TESSARA_FOLDER_EXCLUDE, when set,
# is a regular expression of sources the library leaves to another.
function(tessara_folder_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "${TESSARA_NATIVE_REGEX}")
  if(TESSARA_FOLDER_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${TESSARA_FOLDER_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC tessara_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tessara_options ${ARGN})
  endif()
endfunction()

# tessara_game_executable(NAME SOURCES...): a program placed in the game folder.
function(tessara_game_executable name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESSARA_GAME_DIR})
endfunction()
