# Installing the program as a desktop program, and its Debian package
# (`make package`): the binary, the desktop entry, the icons, the copyright
# and changelog Debian expects. The help texts and sample headers are inside
# the binary.
include(GNUInstallDirs)

install(TARGETS chengji RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/chengji.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/chengji.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/chengji-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME chengji.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chengji)

# Debian wants the changelog compressed, reproducibly (no name, no time stamp).
set(CHENGJI_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${CHENGJI_CHANGELOG}
                   COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${CHENGJI_CHANGELOG}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
set(CHENGJI_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/chengji.1.gz)
add_custom_command(OUTPUT ${CHENGJI_MANPAGE}
                   COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/chengji.1 > ${CHENGJI_MANPAGE}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/chengji.1)
# The same page in Chinese, where man finds it under a zh_CN locale.
set(CHENGJI_MANPAGE_ZH ${CMAKE_CURRENT_BINARY_DIR}/zh_CN/chengji.1.gz)
add_custom_command(OUTPUT ${CHENGJI_MANPAGE_ZH}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/zh_CN
                   COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/chengji.zh_CN.1 > ${CHENGJI_MANPAGE_ZH}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/chengji.zh_CN.1)
add_custom_target(chengji_package_docs ALL DEPENDS ${CHENGJI_CHANGELOG} ${CHENGJI_MANPAGE} ${CHENGJI_MANPAGE_ZH})
install(FILES ${CHENGJI_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chengji)
install(FILES ${CHENGJI_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CHENGJI_MANPAGE_ZH} DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
# What software centres show of the program, with this version's release.
set(CHENGJI_RELEASE_DATE 2026-12-13)
configure_file(${CMAKE_CURRENT_LIST_DIR}/com.example.chengji.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/com.example.chengji.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/com.example.chengji.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chengji)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "澄霁软件")
set(CPACK_PACKAGE_CONTACT "Chengji Software <support@chengji.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "member shop management: members, goods, till, accounts, queries")
# CPack puts the summary first; the lines below are the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop program for retail shops that sell to registered members:
member, goods and employee records; a till that rings up sales and prints
the bill on 58 mm or 100 mm paper; a stored-value account per member;
points, discounts and rebates; pre-orders, contacts, reminders and e-mail;
queries with spreadsheet export; backup, restore, purge and imports.
All texts are in Simplified Chinese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-utils: exports and PDFs are opened through xdg-mime and xdg-open.
# fonts-wqy-microhei: the printed bills' face, whose PDFs read back as printed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-wqy-microhei, qt6-translations-l10n, xdg-utils")
# Exports open in a spreadsheet program, prints to PDF in a PDF viewer; the
# program says where the file is when there is none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc | gnumeric, evince | pdf-viewer")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
