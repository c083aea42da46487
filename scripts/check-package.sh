#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it:
# the binary, the desktop entry, the icons, the man pages and the AppStream
# metainfo are in it, the desktop entry and the metainfo are valid, it
# recommends a spreadsheet program and a PDF viewer, and lintian finds no error.
set -euo pipefail
BUILD_DIR=${1:-build}
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)

cd "$BUILD_DIR"
cpack -G DEB > cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(ls -t chengji_*.deb | head -1)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/chengji ./usr/share/applications/chengji.desktop \
            ./usr/share/icons/hicolor/scalable/apps/chengji.svg \
            ./usr/share/icons/hicolor/32x32/apps/chengji.png \
            ./usr/share/icons/hicolor/256x256/apps/chengji.png \
            ./usr/share/doc/chengji/copyright \
            ./usr/share/man/man1/chengji.1.gz ./usr/share/man/zh_CN/man1/chengji.1.gz \
            ./usr/share/metainfo/com.example.chengji.metainfo.xml; do
  if ! grep -q " $path\$" <<<"$contents"; then
    echo "missing from $deb: $path"
    exit 1
  fi
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in fonts-noto-cjk fonts-wqy-microhei qt6-translations-l10n xdg-utils libqt6widgets6; do
  grep -q "$dep" <<<"$depends" || { echo "$deb does not depend on $dep: $depends"; exit 1; }
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for rec in libreoffice-calc pdf-viewer; do
  grep -q "$rec" <<<"$recommends" || { echo "$deb does not recommend $rec: $recommends"; exit 1; }
done
desktop-file-validate "$SOURCE_DIR/packaging/chengji.desktop"
# The metainfo as installed: valid to the last remark, naming the desktop
# entry it belongs to and this release.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
metainfo="$unpacked/usr/share/metainfo/com.example.chengji.metainfo.xml"
if ! appstreamcli validate --no-net --pedantic "$metainfo" > appstream.log 2>&1 || grep -q '^[EWIP]:' appstream.log; then
  cat appstream.log
  echo "the AppStream metainfo of $deb is not clean"
  exit 1
fi
grep -q '<launchable type="desktop-id">chengji.desktop</launchable>' "$metainfo" \
  || { echo "the metainfo names no chengji.desktop"; exit 1; }
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$metainfo" \
  || { echo "the metainfo has no release $version"; exit 1; }
# The Chinese man page is Chinese, and man reads both pages without a remark.
zcat "$unpacked/usr/share/man/zh_CN/man1/chengji.1.gz" | grep -q '澄霁会员消费管理系统' \
  || { echo "the zh_CN man page is not the Chinese one"; exit 1; }
for page in man1/chengji.1.gz zh_CN/man1/chengji.1.gz; do
  remarks=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$unpacked/usr/share/man/$page" 2>&1 >/dev/null)
  [ -z "$remarks" ] || { echo "man reports on $page: $remarks"; exit 1; }
done
if ! lintian --fail-on error "$deb" > lintian.log 2>&1; then
  cat lintian.log
  echo "lintian reports errors on $deb"
  exit 1
fi
echo "package $deb checked"
