#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

# services that the tests use (a Firebird server on 127.0.0.1 for network mode)
if [ -f scripts/test-services.sh ]; then
  # shellcheck disable=SC1091
  source scripts/test-services.sh
  trap qx_stop_test_services EXIT
  qx_start_test_services
  if [ -z "${QX_TEST_FB_SERVER:-}" ]; then
    echo "test.sh: the Firebird server for the network-mode tests did not start" >&2
    exit 1
  fi
fi

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${QX_TEST_JOBS:-4}" --timeout 900
