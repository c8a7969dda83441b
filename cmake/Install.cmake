# `cmake --install BUILD --prefix PREFIX`: the programs in games/, the game folder's
# content in share/tessara (where the installed program finds it from its own
# folder), the desktop entry, its icons, the AppStream metainfo and the
# copyright notice.
include(GNUInstallDirs)

# The programs go where Debian keeps games (PREFIX/games, on the players'
# PATH); the game finds its content in ../share/tessara.
set(TESSARA_INSTALL_GAMESDIR games CACHE STRING "Folder under the prefix for the programs (games or bin)")
foreach(program tessara tessara-board)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${TESSARA_INSTALL_GAMESDIR})
  endif()
endforeach()

if(TESSARA_CONTENT)
  # What the content build writes into the game folder, and nothing a run from
  # the build folder leaves there (config.yml, scores.dat, the kept game, log.txt,
  # journals, screenshots, "*.damaged" and "*.tmp" files): at its top only the
  # shipped defaults and the window's icon, and in the content folders only the
  # kinds of file the content is made of.
  install(FILES ${TESSARA_GAME_DIR}/configs.yml ${TESSARA_GAME_DIR}/icon.bmp
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tessara)
  foreach(folder backgrounds fonts layouts mesh music sound textures tilesets ui)
    install(DIRECTORY ${TESSARA_GAME_DIR}/${folder} DESTINATION ${CMAKE_INSTALL_DATADIR}/tessara
      FILES_MATCHING
        PATTERN "*.yml" PATTERN "*.qlw" PATTERN "*.jpg" PATTERN "*.tga"
        PATTERN "*.dim" PATTERN "*.cms" PATTERN "*.ogg")
  endforeach()
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.tessara.Tessara.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.tessara.Tessara.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual pages, compressed as Debian wants them (gzip -9n: no name or time inside).
find_program(TESSARA_GZIP gzip)
if(TESSARA_GZIP)
  foreach(page tessara.6 tessara-board.6)
    set(source ${PROJECT_SOURCE_DIR}/data/man/${page})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
    execute_process(COMMAND ${TESSARA_GZIP} -9nc ${source} OUTPUT_FILE ${CMAKE_BINARY_DIR}/man/${page}.gz)
    install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endforeach()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tessara)
