# ZANVERK_PLATFORM picks the kit the game is built on, and with it what the
# build makes:
#
#   sdl  the desktop: the game, the runner, the asset generator, the tests,
#        the benchmarks, the fuzzer and the install rules (the default)
#   web  the page's program for a browser; configure it through emcmake
#        (scripts/web.sh does: emcmake cmake --preset web). Its data comes
#        from a desktop build's generator, which cannot run in a browser.
#   test the game's code on the test kit (tests/kit/) and the headless
#        driver alone, with no SDL and no data: what the cross builds of
#        tests/cross/run.sh make for other processors and compilers
#
# A kit lives in src/platform/NAME/ and adds the library zanverk_kit_NAME
# (the test kit, in tests/kit/, is the unit tests').
set(ZANVERK_PLATFORMS sdl web test)
if(EMSCRIPTEN)
  set(default_platform web)
else()
  set(default_platform sdl)
endif()
set(ZANVERK_PLATFORM ${default_platform} CACHE STRING "The kit to build on: ${ZANVERK_PLATFORMS}")
set_property(CACHE ZANVERK_PLATFORM PROPERTY STRINGS ${ZANVERK_PLATFORMS})
if(NOT ZANVERK_PLATFORM IN_LIST ZANVERK_PLATFORMS)
  message(FATAL_ERROR "ZANVERK_PLATFORM is '${ZANVERK_PLATFORM}'; it must be one of: ${ZANVERK_PLATFORMS}")
endif()
if((ZANVERK_PLATFORM STREQUAL "web") AND NOT EMSCRIPTEN)
  message(FATAL_ERROR "ZANVERK_PLATFORM=web builds with Emscripten: emcmake cmake --preset web")
endif()

if(ZANVERK_PLATFORM STREQUAL "sdl")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDLKIT REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf fontconfig
                    libmpg123)
elseif(ZANVERK_PLATFORM STREQUAL "web")
  # The canvas's blend loops use WebAssembly's vector instructions, which
  # every current browser runs. The whole program is optimised at link time,
  # the game and the kit together.
  add_compile_options(-msimd128 -flto)
  add_link_options(-flto)
endif()
