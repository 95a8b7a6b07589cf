#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it on the embedded database
# in the default folders (~/Brevant/...).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# the program alone (with its database template): the tests are built by scripts/test.sh
bash scripts/build.sh quorvexia
# the data folder an installation provides
mkdir -p "$HOME/.local/share/Brevant/Quorvex/Dane"
exec ./build/bin/quorvexia "$@"
