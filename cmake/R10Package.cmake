# Installation layout and the Debian package that scripts/package.sh builds with CPack:
# the module and the three programs under /usr, the sample settings under /etc/r10ph
# (owner only: it is where the role password goes), the systemd service and timer that
# file yesterday's register (installed, not enabled), and the desktop entry.
install(TARGETS r10ph LIBRARY DESTINATION lib)
install(TARGETS r10-host r10-batch plantdb-create RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/host/r10ph.h DESTINATION include)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/r10ph.conf DESTINATION /etc/r10ph
        PERMISSIONS OWNER_READ OWNER_WRITE)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/r10ph-arquivar-registro DESTINATION lib/r10ph)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/r10ph-registro.service
              ${CMAKE_SOURCE_DIR}/packaging/r10ph-registro.timer
        DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/r10ph.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/r10ph)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME r10ph)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "R10 pH register")
set(CPACK_PACKAGE_CONTACT "R10 pH register maintainers <r10ph@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "R10 - Registro de pH em Meias Carcaças (report module)")
set(CPACK_PACKAGE_DESCRIPTION
    "The pH register report module of the plant's traceability system, the host program "
    "that opens it, the batch renderer that files the register as PDF, and the tool that "
    "creates an embedded plant database.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, not linked: the fonts the register is laid out in, the offscreen
# platform the batch renderer draws on, and Qt's Portuguese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The settings file is the administrator's once installed: an upgrade keeps their edits.
file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "/etc/r10ph/r10ph.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
include(CPack)
