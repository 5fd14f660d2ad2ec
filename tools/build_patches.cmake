# Makes patches.dat: freepats' TiMidity index rewritten as a DIGMID default.cfg, then the
# instruments a song plays grabbed from it with the library's pat2dat.
# Usage: cmake -DSOURCE=freepats.cfg -DWORK_DIR=dir -DSONG=x.mid -DPAT2DAT=pat2dat
#              -DOUTPUT=patches.dat -P build_patches.cmake
#
# The two formats differ in just the ways that matter to the library: it counts programs
# from 1 where TiMidity counts from 0, and it only reads drum keys inside a
# "129 begin_multipatch" block. pat2dat joins every patch path onto the index's folder, so
# the freepats folder is linked beside the index and named through that link.
foreach(setting SOURCE WORK_DIR SONG PAT2DAT OUTPUT)
  if(NOT ${setting})
    message(FATAL_ERROR "build_patches.cmake needs -D${setting}=...")
  endif()
endforeach()

file(STRINGS "${SOURCE}" lines)
set(index_dir "${WORK_DIR}")
file(MAKE_DIRECTORY "${index_dir}")

set(patch_dir "")
set(section "")
set(index "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  if(line MATCHES "^[ \t]*dir[ \t]+([^ \t]+)")
    set(patch_dir "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^[ \t]*drumset[ \t]+0[ \t]*$")
    if(NOT section STREQUAL "drums")
      set(section "drums")
      string(APPEND index "129 begin_multipatch\n")
    endif()
  elseif(line MATCHES "^[ \t]*(bank|drumset)[ \t]")
    # Only the General MIDI bank and kit; a variation bank would overwrite its programs.
    if(section STREQUAL "drums")
      string(APPEND index "end_multipatch\n")
    endif()
    if(line MATCHES "^[ \t]*bank[ \t]+0[ \t]*$")
      set(section "tones")
    else()
      set(section "")
    endif()
  elseif(line MATCHES "^[ \t]*([0-9]+)[ \t]+([^ \t]+)" AND section)
    set(number "${CMAKE_MATCH_1}")
    set(patch "${CMAKE_MATCH_2}")
    if(section STREQUAL "tones")
      math(EXPR number "${number} + 1")
    endif()
    string(APPEND index "${number} freepats/${patch}\n")
  endif()
endforeach()
if(section STREQUAL "drums")
  string(APPEND index "end_multipatch\n")
endif()

if(NOT patch_dir OR NOT IS_DIRECTORY "${patch_dir}")
  message(FATAL_ERROR "${SOURCE} names no existing patch folder (its \"dir\" line)")
endif()
if(NOT index MATCHES "begin_multipatch" OR NOT index MATCHES "\n1 ")
  message(FATAL_ERROR "${SOURCE} holds no General MIDI bank 0 and drum kit 0")
endif()
file(REMOVE "${index_dir}/freepats")
file(CREATE_LINK "${patch_dir}" "${index_dir}/freepats" SYMBOLIC)
file(WRITE "${index_dir}/default.cfg" "${index}")

# Given the song, pat2dat keeps only what it plays (about 2 MB of freepats' 30); a temporary
# name keeps a failed run from leaving a half-made datafile behind.
execute_process(
  COMMAND "${PAT2DAT}" -o "${OUTPUT}.part.dat" "${index_dir}/default.cfg" "${SONG}"
  RESULT_VARIABLE failed
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(failed OR NOT EXISTS "${OUTPUT}.part.dat")
  message(FATAL_ERROR "pat2dat could not build ${OUTPUT}:\n${log}")
endif()
file(RENAME "${OUTPUT}.part.dat" "${OUTPUT}")
