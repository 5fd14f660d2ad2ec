# Builds the software synth's instruments for level1.mid beside the game: a default.cfg and
# a patches/ folder with the freepats patches the song plays, so the song is heard on
# machines without a hardware synthesiser. The library finds default.cfg next to the
# executable by itself; no allegro.cfg needed.
set(FREEPATS_INDEX /etc/timidity/freepats.cfg CACHE FILEPATH "freepats' TiMidity index")
if(NOT EXISTS ${FREEPATS_INDEX})
  message(FATAL_ERROR "${FREEPATS_INDEX} is missing: install Debian's freepats package")
endif()

add_executable(song_instruments song_instruments.cpp)

set(PATCH_INDEX ${GAME_DATA_DIR}/default.cfg)
add_custom_command(
  OUTPUT ${PATCH_INDEX}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${FREEPATS_INDEX} -DSONG=${GAME_DATA_DIR}/level1.mid
          -DLISTER=$<TARGET_FILE:song_instruments> -DOUTPUT_DIR=${GAME_DATA_DIR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/build_patches.cmake
  DEPENDS ${GAME_DATA_DIR}/level1.mid ${FREEPATS_INDEX} song_instruments
          ${CMAKE_CURRENT_SOURCE_DIR}/build_patches.cmake
  COMMENT "Gathering the song's instrument patches from freepats"
  VERBATIM)
add_custom_target(patches ALL DEPENDS ${PATCH_INDEX})
set_property(GLOBAL APPEND PROPERTY STARSHOAL_DATA_FILES ${PATCH_INDEX})
set_property(GLOBAL APPEND PROPERTY STARSHOAL_DATA_DIRS ${GAME_DATA_DIR}/patches)
