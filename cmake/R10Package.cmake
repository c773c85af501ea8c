# Installation layout and the Debian package that scripts/package.sh builds with CPack:
# the three programs under /usr/bin, the module in a private folder (hosts load it by path),
# the admin's command for the daily filing, the sample settings under /etc/r10ph (the
# maintainer scripts make them root:r10ph 0640), the systemd service and timer of the daily
# filing (installed, not enabled), the desktop entry, the manual pages and the Debian
# documentation. Programs are stripped; their symbols go to the -dbgsym package.
install(TARGETS r10ph LIBRARY DESTINATION ${R10_MODULE_INSTALL_DIR})
install(TARGETS r10-host r10-batch plantdb-create RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/host/r10ph.h DESTINATION include)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/r10ph-arquivamento DESTINATION sbin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/r10ph.conf DESTINATION /etc/r10ph)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/r10ph-arquivar-registro DESTINATION lib/r10ph)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/r10ph-registro.service
              ${CMAKE_SOURCE_DIR}/packaging/r10ph-registro.timer
        DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/r10ph.desktop DESTINATION share/applications)

# Documentation compressed the way Debian ships it (gzip -9n: no name, no time stamp, so
# two builds give the same bytes).
set(R10_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/packaging/doc)
file(MAKE_DIRECTORY ${R10_PACKAGE_DOCS})
function(r10_gzip_doc source target)
  add_custom_command(OUTPUT ${R10_PACKAGE_DOCS}/${target}
    COMMAND gzip -9nc ${source} > ${R10_PACKAGE_DOCS}/${target}
    DEPENDS ${source} VERBATIM)
  set_property(GLOBAL APPEND PROPERTY R10_PACKAGE_DOC_FILES ${R10_PACKAGE_DOCS}/${target})
endfunction()
r10_gzip_doc(${CMAKE_SOURCE_DIR}/packaging/changelog changelog.Debian.gz)
r10_gzip_doc(${CMAKE_SOURCE_DIR}/README.md README.md.gz)
foreach(page r10-host.1 r10-batch.1 plantdb-create.1 r10ph-arquivamento.8)
  r10_gzip_doc(${CMAKE_SOURCE_DIR}/docs/man/${page} ${page}.gz)
endforeach()
get_property(r10_doc_files GLOBAL PROPERTY R10_PACKAGE_DOC_FILES)
# Built with the programs, so cpack always finds them.
add_custom_target(r10_package_docs ALL DEPENDS ${r10_doc_files})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${R10_PACKAGE_DOCS}/changelog.Debian.gz
              ${R10_PACKAGE_DOCS}/README.md.gz
        DESTINATION share/doc/r10ph)
install(FILES ${R10_PACKAGE_DOCS}/r10-host.1.gz ${R10_PACKAGE_DOCS}/r10-batch.1.gz
              ${R10_PACKAGE_DOCS}/plantdb-create.1.gz
        DESTINATION share/man/man1)
install(FILES ${R10_PACKAGE_DOCS}/r10ph-arquivamento.8.gz DESTINATION share/man/man8)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION share/lintian/overrides RENAME r10ph)

set(R10_PACKAGE_MAINTAINER
    "R10 pH register maintainers <maintainers@users.noreply.c-seed-c4db4589.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME r10ph)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "R10 pH register")
set(CPACK_PACKAGE_CONTACT ${R10_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "R10 - Registro de pH em Meias Carcaças (report module)")
# The extended description, as Debian lays it out (lines under 80 columns). CPack writes it
# into its configuration unquoted: it holds no ';' (a list separator there) and no '"'.
file(READ ${CMAKE_SOURCE_DIR}/packaging/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
if(CPACK_DEBIAN_PACKAGE_DESCRIPTION MATCHES "[;\"]")
  message(FATAL_ERROR "packaging/description must not hold ';' or '\"'")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stripped programs and module; their debug symbols in r10ph-dbgsym (a .ddeb beside it).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Loaded at run time, not linked: the fonts the register is laid out in, the offscreen
# platform the batch renderer draws on, and Qt's Portuguese texts; adduser for the
# maintainer scripts (the plant's account; deb-systemd-helper is essential).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "adduser, fonts-liberation, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The settings file is the administrator's once installed: an upgrade keeps their edits.
file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "/etc/r10ph/r10ph.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/packaging/conffiles
    ${CMAKE_SOURCE_DIR}/packaging/postinst
    ${CMAKE_SOURCE_DIR}/packaging/prerm
    ${CMAKE_SOURCE_DIR}/packaging/postrm)
include(CPack)
