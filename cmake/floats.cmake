# The game's state is floating point, and a replay or a recording made on one
# machine must play the same frames on any other. So no compiler may fuse a
# multiply and an add (an FMA rounds once where the source rounds twice; GCC
# fuses wherever the target has the instruction, as x86-64-v3 and aarch64
# do) or rewrite arithmetic as fast-math allows. Every file of every build
# takes these, the game's own and the tools that hash its state alike.
foreach(flags IN ITEMS CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS)
  string(TOUPPER "${flags}_${CMAKE_BUILD_TYPE}" config_flags)
  # -ffast-math on the link line also brings in code that flushes
  # subnormals to zero at start-up, which no compile option can undo.
  if("${${flags}} ${${config_flags}}" MATCHES "-ffast-math|-Ofast|-funsafe-math-optimizations")
    message(FATAL_ERROR "${flags} asks for fast-math (${${flags}} ${${config_flags}}): "
                        "the game's frames would differ from machine to machine")
  endif()
endforeach()
add_compile_options(-fno-fast-math -ffp-contract=off)
