# `cpack -G DEB` in the build folder: the Debian package tessara_<version>_<arch>.deb
# of what `cmake --install` puts under /usr, its library dependencies found in
# the programs by dpkg-shlibdeps. The summary and the description come from the
# AppStream metainfo, the changelog from its releases.
set(metainfo_file ${PROJECT_SOURCE_DIR}/data/desktop/org.tessara.Tessara.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo_file})
file(READ ${metainfo_file} metainfo)
string(REGEX MATCH "<summary>([^<]*)</summary>" found "${metainfo}")
set(package_summary "${CMAKE_MATCH_1}")
# The description's first paragraph, its lines joined.
string(REGEX MATCH "<description>[ \n]*<p>([^<]*)</p>" found "${metainfo}")
string(REGEX REPLACE "[ \n]+" " " package_description "${CMAKE_MATCH_1}")
string(STRIP "${package_description}" package_description)
# In lines of at most 72 characters, as Debian's control files want them.
string(REPLACE " " ";" words "${package_description}")
set(package_description "")
set(line "")
foreach(word ${words})
  string(LENGTH "${line} ${word}" length)
  if(line STREQUAL "")
    set(line "${word}")
  elseif(length GREATER 72)
    string(APPEND package_description "${line}\n")
    set(line "${word}")
  else()
    string(APPEND line " ${word}")
  endif()
endforeach()
string(APPEND package_description "${line}")

set(TESSARA_PACKAGE_MAINTAINER "Tessara maintainers <maintainers@users.noreply.c-seed-f0a1d828.example>"
  CACHE STRING "The Debian package's maintainer (name <address>)")

# A Debian changelog (gzip -9n, as Debian wants it) with one entry for each
# release the metainfo lists, newest first, dated by the metainfo.
find_program(TESSARA_GZIP gzip)
find_program(TESSARA_DATE date)
if(TESSARA_GZIP AND TESSARA_DATE)
  string(REGEX MATCHALL "<release version=\"[^\"]*\" date=\"[^\"]*\"" releases "${metainfo}")
  set(changelog "")
  foreach(release ${releases})
    string(REGEX MATCH "version=\"([^\"]*)\" date=\"([^\"]*)\"" found "${release}")
    set(version "${CMAKE_MATCH_1}")
    execute_process(COMMAND ${TESSARA_DATE} -u -R -d "${CMAKE_MATCH_2}"
      OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(APPEND changelog "tessara (${version}) stable; urgency=medium\n\n"
      "  * Release ${version} of Tessara.\n\n -- ${TESSARA_PACKAGE_MAINTAINER}  ${stamp}\n\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/debian/changelog "${changelog}")
  execute_process(COMMAND ${TESSARA_GZIP} -9nf ${CMAKE_BINARY_DIR}/debian/changelog)
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tessara)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessara)
set(CPACK_PACKAGE_VENDOR "The Tessara developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${package_summary}")
set(CPACK_PACKAGE_DESCRIPTION "${package_description}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSARA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libepoxy opens the OpenGL library when the program runs, so dpkg-shlibdeps
# cannot see it in the programs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Folders as Debian wants them whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
