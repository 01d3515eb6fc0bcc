#!/usr/bin/env bash
# The Debian package `make package` builds: what it holds, what it depends on,
# that lintian finds no error in it and apt accepts it here, and that its programs work from where it installs
# them with nothing of the build tree: `verbalux --version`, and
# `verbalux-files align` on the demo meeting (and on the .odt, .docx and .rtf
# the office saves of its transcript).
# The package is unpacked into a throw-away root (dpkg -x), not installed on
# this machine, which other builds and tests share.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
for cmd in cpack dpkg-deb dpkg-shlibdeps apt-get soffice lintian; do
  command -v "$cmd" >/dev/null || { echo "FAIL: $cmd is missing (scripts/deps.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/verbalux_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no single verbalux_*.deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Its files: both programs and what the desktop needs, under /usr, nothing else.
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort >"$work/files"
cat >"$work/wanted" <<'LIST'
./usr/bin/verbalux
./usr/bin/verbalux-files
./usr/lib/verbalux/libverbalux-office-inside.so
./usr/share/applications/org.verbalux.Verbalux.desktop
./usr/share/doc/verbalux/changelog.gz
./usr/share/doc/verbalux/copyright
./usr/share/icons/hicolor/scalable/apps/org.verbalux.Verbalux.svg
./usr/share/lintian/overrides/verbalux
./usr/share/man/man1/verbalux-files.1.gz
./usr/share/man/man1/verbalux.1.gz
./usr/share/metainfo/org.verbalux.Verbalux.metainfo.xml
LIST
diff -u "$work/wanted" "$work/files" || fail "the package's files differ from the list above"

# Debian's own checks: no error (the overrides shipped in the package say why
# a tag does not apply); the warnings are listed.
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian finds errors"; }
grep -E '^[EW]: ' "$work/lintian.log" || true
# The copyright file in the machine-readable format; a Homepage, if any,
# on a real address.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/verbalux/copyright >"$work/copyright"
head -1 "$work/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
grep -q '^Files: \*$' "$work/copyright" || fail "the copyright file covers no files"
homepage=$(dpkg-deb -f "$deb" Homepage)
if [ -n "$homepage" ] && ! grep -Eq '^https?://[a-z0-9.-]+\.[a-z]{2,}(/|$)' <<<"$homepage" ||
  grep -Eq '\.(invalid|example|test|localhost)(/|$)' <<<"$homepage"; then
  fail "Homepage $homepage is not an address"
fi

# Depends: the linked libraries (from dpkg-shlibdeps) and the run-time needs,
# every one a package this archive has.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libreoffice-writer gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa \
  espeak-ng-data qt6-qpa-plugins qt6-translations-l10n libqt6widgets6 libespeak-ng1 \
  libgstreamer1.0-0 libuno-cppu3; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p"
done
for p in $(sed 's/([^)]*)//g; s/|/,/g; s/,/ /g' <<<"$depends"); do
  apt-cache show "$p" >/dev/null 2>&1 || fail "Depends names $p, which apt does not know"
done
# apt would install it with what this machine has (simulated: nothing changes).
apt-get install -s "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get refuses the package"; }
grep -q '^Inst verbalux ' "$work/apt.log" || { cat "$work/apt.log"; fail "apt-get would not install verbalux"; }

# Unpacked into a root of its own, the programs (and the code the office
# loads for the bar) find nothing of the build tree.
root=$work/root
dpkg -x "$deb" "$root"
for exe in "$root/usr/bin/verbalux" "$root/usr/bin/verbalux-files" \
  "$root/usr/lib/verbalux/libverbalux-office-inside.so"; do
  if readelf -d "$exe" | grep -E 'R(UN)?PATH' | grep -q "$build"; then
    fail "$exe looks for libraries in the build tree"
  fi
  if ldd "$exe" | grep -q "not found"; then ldd "$exe"; fail "$exe lacks a library"; fi
done
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/verbalux" --version)
echo "verbalux --version: $version"
grep -Eq '[0-9]+\.[0-9]+\.[0-9]+' <<<"$version" || fail "no version in: $version"

# The demo meeting, aligned by the installed tool from its .doc and from the
# .odt, .docx and .rtf the office saves of it: the same rows from each.
bash "$source/scripts/demo.sh" "$build" "$work/demo" >"$work/demo.log" 2>&1 ||
  { cat "$work/demo.log"; fail "the demo could not be made"; }
( cd "$work/demo" && "$root/usr/bin/verbalux-files" align seduta.mp3 ) >"$work/align.log" 2>&1 ||
  { cat "$work/align.log"; fail "verbalux-files align on the demo"; }
cat "$work/align.log"
grep -q 'Righe sincronizzate' "$work/align.log" || fail "no rows"
"$root/usr/bin/verbalux-files" unscramble --kind sync "$work/demo/seduta.saw" >"$work/doc.rows"
# Published by the installed tool: the page's script and style come with it.
"$root/usr/bin/verbalux-files" publish "$work/demo/seduta.mp3" -o "$work/pagina" >"$work/publish.log" 2>&1 ||
  { cat "$work/publish.log"; fail "verbalux-files publish on the demo"; }
for f in index.html trascrizione.js trascrizione.css seduta.mp3; do
  [ -s "$work/pagina/$f" ] || fail "the published page has no $f"
done
grep -q 'data-m=' "$work/pagina/index.html" || fail "the published page has no timed words"
for format in odt docx rtf; do
  mkdir "$work/$format"
  soffice -env:UserInstallation="file://$work/convert-profile" --headless --convert-to "$format" \
    --outdir "$work/$format" "$work/demo/seduta.doc" >/dev/null 2>&1 || fail "no .$format of the demo"
  cp "$work/demo/seduta.mp3" "$work/$format/"
  ( cd "$work/$format" && "$root/usr/bin/verbalux-files" align seduta.mp3 ) >"$work/align-$format.log" 2>&1 ||
    { cat "$work/align-$format.log"; fail "verbalux-files align on the demo's .$format"; }
  "$root/usr/bin/verbalux-files" unscramble --kind sync "$work/$format/seduta.saw" >"$work/$format.rows"
  diff -u "$work/doc.rows" "$work/$format.rows" || fail "the .$format's rows differ from the .doc's"
done
echo "rows: $(wc -l <"$work/doc.rows"), the same from .doc, .odt, .docx and .rtf"
echo "package: ok"
