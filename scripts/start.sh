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
# Amounts and dates follow the locale. A machine left in the C locale (a fresh Debian: no LANG,
# or C, C.UTF-8, POSIX) would show "1 000.00" in a Polish program: it starts in the Polish
# locale the set-up generates. A locale the user has chosen stands.
uzytkownika="${LC_ALL:-${LC_NUMERIC:-${LANG:-}}}"
case "$uzytkownika" in
  "" | C | C.* | POSIX)
    if locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
      export LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8
    fi
    ;;
esac
exec ./build/bin/quorvexia "$@"
