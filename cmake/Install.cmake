# What `cmake --install` puts on a machine, laid out as Debian expects it, and the .deb made
# from it (cmake/DebianPackage.cmake). Included last, once every program target exists.

# The documentation folder is named for the package, not for the CMake project, unless given.
# Packages found earlier may have included GNUInstallDirs and left an empty cache entry.
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/orvex-setup)
endif()
include(GNUInstallDirs)

option(ORVEX_PACKAGE "Require every file of the package (manual pages, icons), as scripts/package does" OFF)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/packaging)

# The programs.
install(TARGETS orvex DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program orvex-setup orvex-board)
  if(TARGET ${program})
    install(TARGETS ${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
  elseif(ORVEX_PACKAGE)
    message(FATAL_ERROR "the package needs ${program}, which this configuration does not build")
  endif()
endforeach()

# A program that the build needs for a packaged file: missing, the file is left out of a
# developer's build but stops a package build.
function(orvex_find_tool variable program debianPackage)
  find_program(${variable} ${program})
  if(NOT ${variable})
    if(ORVEX_PACKAGE)
      message(FATAL_ERROR "${program} (Debian package ${debianPackage}) is needed to build the package")
    endif()
    message(STATUS "${program} not found (Debian package ${debianPackage}): not installing what it makes")
  endif()
endfunction()

# Manual pages, from their markdown sources, compressed as Debian ships them.
orvex_find_tool(ORVEX_PANDOC pandoc pandoc)
if(ORVEX_PANDOC)
  set(manuals)
  foreach(page orvex orvex-setup orvex-board)
    set(source ${packaging}/man/${page}.1.md)
    set(manual ${generated}/man/${page}.1)
    add_custom_command(OUTPUT ${manual}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/man
      COMMAND ${ORVEX_PANDOC} --standalone --from markdown-smart --to man
              --metadata "footer=Orvex Setup ${PROJECT_VERSION}" --output ${manual} ${source}
      COMMAND gzip -9nf ${manual}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND manuals ${manual}.gz)
  endforeach()
  add_custom_target(manuals ALL DEPENDS ${manuals})
  install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The program icon: the SVG itself, and the raster sizes of the hicolor theme made from it.
set(iconSource ${packaging}/orvex-setup.svg)
install(FILES ${iconSource} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
orvex_find_tool(ORVEX_RSVG_CONVERT rsvg-convert librsvg2-bin)
if(ORVEX_RSVG_CONVERT)
  set(icons)
  foreach(size 16 22 24 32 48 64 128 256)
    set(icon ${generated}/icons/${size}x${size}/orvex-setup.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
      COMMAND ${ORVEX_RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${iconSource}
      DEPENDS ${iconSource}
      VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(icons ALL DEPENDS ${icons})
endif()

# The menu entry and the software centres' description.
install(FILES ${packaging}/orvex-setup.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/org.orvex.OrvexSetup.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Bash completion: one file serves the three programs; bash-completion loads a file by the
# command's name, hence the two links.
set(completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${packaging}/bash-completion/orvex DESTINATION ${completions})
file(MAKE_DIRECTORY ${generated}/bash-completion)
foreach(program orvex-setup orvex-board)
  file(CREATE_LINK orvex ${generated}/bash-completion/${program} SYMBOLIC)
  install(FILES ${generated}/bash-completion/${program} DESTINATION ${completions})
endforeach()

# parport_pc and ppdev at boot. systemd reads /usr/lib/modules-load.d, which is not the
# architecture's library folder, so the path is given as it is.
install(FILES ${packaging}/orvex-setup-modules.conf DESTINATION lib/modules-load.d RENAME orvex-setup.conf)

# Documentation: the licence, the history, the virtual board's options and a firmware file for it.
add_custom_command(OUTPUT ${generated}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/changelog ${generated}/changelog
  COMMAND gzip -9nf ${generated}/changelog
  DEPENDS ${packaging}/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${generated}/changelog.gz)
install(FILES ${packaging}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/sim/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME virtual-board.md)
install(FILES ${CMAKE_SOURCE_DIR}/demo/demo.bfw DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The JSON report's schema, which orvex(1) points to, once docs/ holds it.
install(FILES ${CMAKE_SOURCE_DIR}/docs/orvex-report.schema.json DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

include(${CMAKE_CURRENT_LIST_DIR}/DebianPackage.cmake)
