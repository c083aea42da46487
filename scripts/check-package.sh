#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it:
# the binary, the desktop entry and the icons are in it, the desktop entry is
# valid, and lintian finds no error.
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
            ./usr/share/doc/chengji/copyright; do
  if ! grep -q " $path\$" <<<"$contents"; then
    echo "missing from $deb: $path"
    exit 1
  fi
done
depends=$(dpkg-deb -f "$deb" Depends)
for dep in fonts-noto-cjk qt6-translations-l10n xdg-utils libqt6widgets6; do
  grep -q "$dep" <<<"$depends" || { echo "$deb does not depend on $dep: $depends"; exit 1; }
done
desktop-file-validate "$SOURCE_DIR/packaging/chengji.desktop"
if ! lintian --fail-on error "$deb" > lintian.log 2>&1; then
  cat lintian.log
  echo "lintian reports errors on $deb"
  exit 1
fi
echo "package $deb checked"
