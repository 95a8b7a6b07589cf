#!/usr/bin/env bash
# Installs every Debian 12 package the build, the program and the tests need.
# Idempotent and non-interactive; run as root (or through sudo).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl1-mesa-dev
  firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  libcurl4-openssl-dev libzip-dev libssl-dev openssl
  libreoffice-writer-nogui libreoffice-calc-nogui fonts-liberation2
  python3 python3-xlrd
  poppler-utils zip openssl
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # the server asks for the SYSDBA password during install; the test script sets its own
  echo "firebird3.0-server shared/firebird/enabled boolean true" | $SUDO debconf-set-selections
  echo "firebird3.0-server shared/firebird/sysdba_password password masterkey" | $SUDO debconf-set-selections
  echo "firebird3.0-server shared/firebird/sysdba_password_new password masterkey" | $SUDO debconf-set-selections
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
