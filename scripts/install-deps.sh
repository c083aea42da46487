#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need
# (or, given as arguments, the packages another script needs).
# Only packages that are missing are installed, so a second run is quick.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config make
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libsqlcipher-dev libssl-dev sqlcipher
  postgresql libpq-dev
  libxlsxwriter-dev libfreexl-dev libzip-dev zlib1g-dev
  libcurl4-openssl-dev libsodium-dev libcups2-dev
  python3-aiosmtpd
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-wqy-microhei xvfb xauth xdg-utils
  dpkg-dev desktop-file-utils lintian appstream man-db
  poppler-utils
)

# Other scripts name their own packages (the fuzz targets' compiler).
if [ $# -gt 0 ]; then
  PACKAGES=("$@")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
