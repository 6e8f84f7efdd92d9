# ZANVERK_PLATFORM picks the kit the game is built on, and with it what the
# build makes:
#
#   sdl   the desktop: the game, the runner, the asset generator, the tests,
#         the benchmarks, the fuzzer and the install rules (the default)
#   web   the page's program for a browser; configure it through emcmake
#         (scripts/web.sh does: emcmake cmake --preset web). Its data comes
#         from a desktop build's generator, which cannot run in a browser.
#   test  the game's code on the test kit (tests/kit/) and the headless
#         driver alone, with no SDL and no data: what the cross builds of
#         tests/cross/run.sh make for other processors and compilers
#   NAME  any other kit, null among them: the game, the runner and the asset
#         generator on it, and the install rules; the tests and benchmarks
#         are the SDL kit's build's
#
# A kit is a folder src/platform/NAME/ with a CMakeLists.txt that adds the
# library zanverk_kit_NAME and finds what the kit needs; every such folder
# but the parts the kits share is a kit, with nothing to add here (the test
# kit, in tests/kit/, is the unit tests').
set(ZANVERK_SHARED_PARTS canvas common maths media os stb)
file(GLOB platform_folders RELATIVE ${CMAKE_SOURCE_DIR}/src/platform
     ${CMAKE_SOURCE_DIR}/src/platform/*)
set(ZANVERK_PLATFORMS)
foreach(folder ${platform_folders})
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/platform/${folder}/CMakeLists.txt
     AND NOT folder IN_LIST ZANVERK_SHARED_PARTS)
    list(APPEND ZANVERK_PLATFORMS ${folder})
  endif()
endforeach()
list(APPEND ZANVERK_PLATFORMS test)
if(EMSCRIPTEN)
  set(default_platform web)
else()
  set(default_platform sdl)
endif()
set(ZANVERK_PLATFORM ${default_platform} CACHE STRING "The kit to build on: ${ZANVERK_PLATFORMS}")
set_property(CACHE ZANVERK_PLATFORM PROPERTY STRINGS ${ZANVERK_PLATFORMS})
if(NOT ZANVERK_PLATFORM IN_LIST ZANVERK_PLATFORMS)
  string(JOIN ", " platform_names ${ZANVERK_PLATFORMS})
  message(FATAL_ERROR "ZANVERK_PLATFORM is '${ZANVERK_PLATFORM}'; it must be one of: ${platform_names}")
endif()
if((ZANVERK_PLATFORM STREQUAL "web") AND NOT EMSCRIPTEN)
  message(FATAL_ERROR "ZANVERK_PLATFORM=web builds with Emscripten: emcmake cmake --preset web")
endif()

if(ZANVERK_PLATFORM STREQUAL "web")
  # The canvas's blend loops use WebAssembly's vector instructions, which
  # every current browser runs. The whole program is optimised at link time,
  # the game and the kit together.
  add_compile_options(-msimd128 -flto)
  add_link_options(-flto)
endif()
