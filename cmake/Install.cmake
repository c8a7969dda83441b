# `cmake --install BUILD --prefix PREFIX`: the programs in bin/, the game folder's
# content in share/tessara (where the installed program finds it from its own
# folder), the desktop entry, its icons and the AppStream metainfo.
include(GNUInstallDirs)

foreach(program tessara tessara-board)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(TESSARA_CONTENT)
  # Everything the build put in the game folder but the programs and what a run
  # from the build folder writes there.
  install(DIRECTORY ${TESSARA_GAME_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessara
    PATTERN "tessara" EXCLUDE
    PATTERN "tessara-board" EXCLUDE
    PATTERN "config.yml" EXCLUDE
    PATTERN "scores.dat*" EXCLUDE
    PATTERN "log.txt" EXCLUDE
    PATTERN "*.tmp" EXCLUDE)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.tessara.Tessara.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.tessara.Tessara.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
