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
  # LibreOffice with its windows (the user opens reports and exports in it; the program
  # converts and prints with it headless), the desktop's launcher and a PDF viewer
  libreoffice-writer libreoffice-calc libreoffice-gtk3 fonts-liberation2
  xdg-utils evince
  python3 python3-xlrd
  poppler-utils zip
  xvfb xauth x11-utils
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  # Non-interactive: the server package then draws a random SYSDBA password of its own
  # (README, network mode); the tests run their own server with a fresh random one.
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# the Polish locale: the money-entry tests run under it as well as under C.UTF-8
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  if [ -f /etc/locale.gen ] && grep -q '^# *pl_PL.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *pl_PL.UTF-8 UTF-8/pl_PL.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'pl_PL.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
