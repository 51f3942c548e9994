#!/usr/bin/env bash
# Installs every Debian package the build, the application and the tests need.
# Idempotent: packages already present are skipped, apt-get update runs once.
set -euo pipefail

PACKAGES=(
  g++ cmake pkg-config make
  qt6-base-dev qt6-svg-dev qt6-webengine-dev qt6-multimedia-dev qt6-positioning-dev qt6-webchannel-dev libjs-leaflet
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libicu-dev libsqlite3-dev libcpp-httplib-dev libcurl4-openssl-dev libssl-dev libfontconfig-dev qtkeychain-qt6-dev
  libbenchmark-dev zlib1g-dev curl clang-format ccache shellcheck
  qt6-translations-l10n
  xvfb xauth libxtst-dev
  fonts-font-awesome fonts-noto-core fonts-dejavu-core fonts-farsiweb fonts-freefarsi python3-fonttools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
