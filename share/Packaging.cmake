# `make package`: a Debian package of what `cmake --install` installs, for
# /usr. The libraries the programs link come from dpkg-shlibdeps; the
# packages they only use at run time are listed here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verbalux)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Verbalux)
set(CPACK_PACKAGE_CONTACT "Verbalux <${VERBALUX_PACKAGE_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "synchronise recorded meetings with their transcripts")
# No quotes or semicolons: the text is written into CPack's own configuration.
set(CPACK_PACKAGE_DESCRIPTION
  "A bar docked at the bottom of the screen plays a recorded meeting while its
transcript is open read-only in LibreOffice Writer. Each press of Sincronizza
records the playback position against the current line of the transcript.
verbalux-files exports the synchronisation as subtitles or tables and places
a whole transcript on its recording automatically. Italian user interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# No Homepage: the project has none.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(VERBALUX_RUNTIME_PACKAGES
  # the transcript's word processor
  libreoffice-writer
  # the recordings: containers, decoders, the sound output
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa
  # the automatic synchronisation's voices
  espeak-ng-data
  # the bar on X11, and Qt's own buttons and dialogs in Italian
  qt6-qpa-plugins qt6-translations-l10n)
list(JOIN VERBALUX_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
