#!/usr/bin/env bash
# cmake --install into a scratch prefix: every file is where the desktop looks
# for it and passes the desktop's own validators.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
need() {
  if [ ! -e "$prefix/$1" ]; then
    echo "missing: $1" >&2
    fail=1
  fi
}
need bin/verbalux
need bin/verbalux-files
need lib/verbalux/libverbalux-office-inside.so
need share/applications/org.verbalux.Verbalux.desktop
need share/icons/hicolor/scalable/apps/org.verbalux.Verbalux.svg
need share/metainfo/org.verbalux.Verbalux.metainfo.xml
need share/man/man1/verbalux.1.gz
need share/man/man1/verbalux-files.1.gz
need share/doc/verbalux/copyright
need share/doc/verbalux/changelog.gz
need share/lintian/overrides/verbalux
[ "$fail" = 0 ] || exit 1

desktop=$prefix/share/applications/org.verbalux.Verbalux.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.verbalux.Verbalux.metainfo.xml"
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/org.verbalux.Verbalux.svg"

# The entry names the program it installs and every media type the bar opens.
grep -qx 'Exec=verbalux %F' "$desktop"
for type in audio/x-wav audio/mpeg audio/x-ms-wma audio/ogg video/x-msvideo video/mpeg \
  video/x-ms-wmv; do
  grep -q "^MimeType=.*$type;" "$desktop" || { echo "MimeType lacks $type" >&2; exit 1; }
done

# The manual pages render without warnings; they document the export and the
# settings file the bar really writes.
for page in verbalux verbalux-files; do
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)
  if [ -n "$warnings" ]; then
    echo "$page.1 warnings: $warnings" >&2
    exit 1
  fi
done
MANWIDTH=80 man -l "$prefix/share/man/man1/verbalux-files.1.gz" | grep -Eq 'export +--format'
MANWIDTH=80 man -l "$prefix/share/man/man1/verbalux.1.gz" | grep -q 'Verbalux/verbalux.ini'
# Compressed as Debian keeps them (gzip -9n): no file name and no time in
# the header, best compression.
for gz in share/man/man1/verbalux.1.gz share/man/man1/verbalux-files.1.gz \
  share/doc/verbalux/changelog.gz; do
  header=$(head -c 10 "$prefix/$gz" | od -An -tx1 | tr -d ' \n')
  # magic 1f8b, deflate 08, no flags 00, time 00000000, slowest 02, any OS
  [[ $header == 1f8b08000000000002* ]] || { echo "$gz: not gzip -9n: $header" >&2; exit 1; }
done

"$prefix/bin/verbalux-files" export --help | grep -q -- '--format srt|vtt|eaf|csv'
echo "install: ok"
