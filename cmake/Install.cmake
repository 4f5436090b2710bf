# What `cmake --install` lays out, and the Debian package CPack makes of it (scripts/package).

install(TARGETS heyu-stock heyu-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${HEYU_REPORT_OUTPUT_DIR}/ DESTINATION ${HEYU_INSTALL_DATADIR}/Report
    FILES_MATCHING PATTERN "*.dotx" PATTERN "*.xltx")
# The ranking pages' templates (產生網頁), read beside the forms.
if(EXISTS ${PROJECT_SOURCE_DIR}/reports/HtmlTemplete)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/reports/HtmlTemplete/
        DESTINATION ${HEYU_INSTALL_DATADIR}/HtmlTemplete)
endif()

set(HEYU_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${HEYU_PACKAGING_DIR}/heyu-stock.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The PNGs are rendered from the SVG and kept beside it:
#   rsvg-convert -w N -h N heyu-stock.svg -o heyu-stock-N.png
install(FILES ${HEYU_PACKAGING_DIR}/icons/heyu-stock.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
    install(FILES ${HEYU_PACKAGING_DIR}/icons/heyu-stock-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME heyu-stock.png)
endforeach()
install(FILES ${HEYU_PACKAGING_DIR}/copyright ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- Debian package -------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME heyu-stock)
set(CPACK_PACKAGE_VENDOR "禾嶼圖書出版社")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stock and trading records of 禾嶼圖書出版社")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The desktop client for master data, trade documents, settlement, counter sales and "
    "printing, on an embedded SQLite database or a PostgreSQL server, with heyu-db to create "
    "and upgrade the databases.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Heyu IT <it@heyu.example.tw>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Libraries come from the binaries; the database drivers and the fonts are loaded at run time
# and no library links them, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(HEYU_RUNTIME_PACKAGES libqt6sql6-sqlite libqt6sql6-psql fonts-noto-cjk)
list(JOIN HEYU_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Filled documents are handed to the desktop's office application.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libreoffice-writer, libreoffice-calc")
include(CPack)
