# Builds patches.dat beside the game: the software synth's instruments for level1.mid, taken
# from Debian's freepats, so the song plays on machines without a hardware synthesiser.
# The library finds a patches.dat next to the executable by itself; no allegro.cfg needed.
find_program(PAT2DAT pat2dat REQUIRED)
set(FREEPATS_INDEX /etc/timidity/freepats.cfg CACHE FILEPATH "freepats' TiMidity index")
if(NOT EXISTS ${FREEPATS_INDEX})
  message(FATAL_ERROR "${FREEPATS_INDEX} is missing: install Debian's freepats package")
endif()

set(PATCH_SET ${GAME_DATA_DIR}/patches.dat)
add_custom_command(
  OUTPUT ${PATCH_SET}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${FREEPATS_INDEX} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/freepats-index
          -DSONG=${GAME_DATA_DIR}/level1.mid -DPAT2DAT=${PAT2DAT} -DOUTPUT=${PATCH_SET}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/build_patches.cmake
  DEPENDS ${GAME_DATA_DIR}/level1.mid ${FREEPATS_INDEX} ${CMAKE_CURRENT_SOURCE_DIR}/build_patches.cmake
  COMMENT "Building the song's instrument patches from freepats"
  VERBATIM)
add_custom_target(patches ALL DEPENDS ${PATCH_SET})
set_property(GLOBAL APPEND PROPERTY STARSHOAL_DATA_FILES ${PATCH_SET})
