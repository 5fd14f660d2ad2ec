# Makes the software synth's instrument set for a song: a default.cfg beside the game and,
# in patches/, a copy of each freepats patch the song plays, nothing more.
# Usage: cmake -DSOURCE=freepats.cfg -DSONG=x.mid -DLISTER=song_instruments
#              -DOUTPUT_DIR=dir -P build_patches.cmake
#
# The two index formats differ in just the ways that matter to the library: it counts
# programs from 1 where TiMidity counts from 0, and it only reads drum keys inside a
# "129 begin_multipatch" block. Loose patch files rather than a pat2dat datafile: the
# library's datafile patch loader never closes the datafile it reads.
foreach(setting SOURCE SONG LISTER OUTPUT_DIR)
  if(NOT ${setting})
    message(FATAL_ERROR "build_patches.cmake needs -D${setting}=...")
  endif()
endforeach()

# TiMidity's index: "dir" names the patch folder; "bank 0" holds the General MIDI
# programs and "drumset 0" the standard kit; other banks and kits are variations.
file(STRINGS "${SOURCE}" lines)
set(patch_dir "")
set(section "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  if(line MATCHES "^[ \t]*dir[ \t]+([^ \t]+)")
    set(patch_dir "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^[ \t]*bank[ \t]+0[ \t]*$")
    set(section "program")
  elseif(line MATCHES "^[ \t]*drumset[ \t]+0[ \t]*$")
    set(section "drum")
  elseif(line MATCHES "^[ \t]*(bank|drumset)[ \t]")
    set(section "")
  elseif(section AND line MATCHES "^[ \t]*([0-9]+)[ \t]+([^ \t]+)")
    set("${section}_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  endif()
endforeach()
if(NOT patch_dir OR NOT IS_DIRECTORY "${patch_dir}")
  message(FATAL_ERROR "${SOURCE} names no existing patch folder (its \"dir\" line)")
endif()

execute_process(
  COMMAND "${LISTER}" "${SONG}"
  RESULT_VARIABLE failed
  OUTPUT_VARIABLE played
  ERROR_VARIABLE error)
if(failed)
  message(FATAL_ERROR "cannot list the instruments of ${SONG}: ${error}")
endif()
string(REGEX MATCHALL "[a-z]+ [0-9]+" played "${played}")

file(REMOVE_RECURSE "${OUTPUT_DIR}/patches")
file(MAKE_DIRECTORY "${OUTPUT_DIR}/patches")
set(programs "")
set(drums "")
foreach(entry IN LISTS played)
  string(REPLACE " " ";" entry "${entry}")
  list(GET entry 0 kind)
  list(GET entry 1 number)
  set(patch "${${kind}_${number}}")
  if(NOT patch)
    message(FATAL_ERROR "freepats has no patch for ${kind} ${number}, which ${SONG} plays")
  endif()
  get_filename_component(name "${patch}" NAME)
  file(COPY "${patch_dir}/${patch}" DESTINATION "${OUTPUT_DIR}/patches")
  if(kind STREQUAL "program")
    math(EXPR number "${number} + 1")
    string(APPEND programs "${number} patches/${name}\n")
  else()
    string(APPEND drums "${number} patches/${name}\n")
  endif()
endforeach()
file(WRITE "${OUTPUT_DIR}/default.cfg"
     "${programs}129 begin_multipatch\n${drums}end_multipatch\n")
