# Services the tests use; sourced by scripts/test.sh.
#
# qx_start_test_services: a Firebird 3 server of the tests' own on 127.0.0.1 (port
# QX_TEST_FB_PORT, default the first free one from 30510; never the system service, which keeps
# its port, lock folder and security database), running as user firebird when the script runs
# as root, with its own configuration root, lock folder, security database and a fresh random
# SYSDBA password. Returns non-zero when the server cannot be started. Exports for the tests:
#   QX_TEST_FB_SERVER  host/port prefix of a location, e.g. 127.0.0.1/30510
#   QX_TEST_FB_DIR     folder on the server where the tests may create databases
#   ISC_USER, ISC_PASSWORD  the server's administrator
# qx_stop_test_services: TERM to the server, KILL after 10 s, removes the folder.

qx__fb_root() {
  local r
  for r in /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
    if [ -f "$r/intl/libfbintl.so" ]; then echo "$r"; return 0; fi
  done
  return 1
}

qx_start_test_services() {
  local port="${QX_TEST_FB_PORT:-}"
  if [ -z "$port" ]; then
    for port in $(seq 30510 30529); do
      if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    done
  fi
  local sysroot server isql
  server=/usr/sbin/firebird
  isql=$(command -v isql-fb || command -v isql || true)
  if ! sysroot=$(qx__fb_root) || [ ! -x "$server" ] || [ -z "$isql" ]; then
    echo "test-services: no Firebird 3 server or isql found (scripts/install-deps.sh installs them)" >&2
    return 1
  fi

  QX__FB_BASE=$(mktemp -d /tmp/qx-fbtest.XXXXXX)
  local root="$QX__FB_BASE/root" data="$QX__FB_BASE/data" lock="$QX__FB_BASE/lock"
  mkdir -p "$root/intl" "$data" "$lock"

  # a configuration root of our own: the system's plugins and messages, our settings
  cat > "$root/firebird.conf" <<EOF
ServerMode = Super
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
DatabaseAccess = Full
UdfAccess = None
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
SecurityDatabase = $root/security3.fdb
EOF
  cat > "$root/databases.conf" <<EOF
security.db = $root/security3.fdb
EOF
  ln -s "$sysroot/plugins" "$root/plugins"
  ln -s "$sysroot/firebird.msg" "$root/firebird.msg"
  ln -s "$sysroot/plugins.conf" "$root/plugins.conf"
  [ -e "$sysroot/fbtrace.conf" ] && ln -s "$sysroot/fbtrace.conf" "$root/fbtrace.conf"
  # the character sets module must be a real file inside the root
  cp "$sysroot/intl/libfbintl.so" "$root/intl/"
  cp "$(readlink -f "$sysroot/intl/fbintl.conf")" "$root/intl/fbintl.conf"

  # our own security database with a fresh administrator password
  local secdb=""
  for f in /var/lib/firebird/3.0/system/security3.fdb "$sysroot/security3.fdb"; do
    if [ -f "$f" ]; then secdb="$f"; break; fi
  done
  if [ -z "$secdb" ]; then
    echo "test-services: no security3.fdb to start from" >&2
    rm -rf "$QX__FB_BASE"; unset QX__FB_BASE
    return 1
  fi
  cp "$secdb" "$root/security3.fdb"
  local password
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' | cut -c1-16)
  if ! printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$password" \
      | FIREBIRD="$root" FIREBIRD_LOCK="$lock" "$isql" -q -user SYSDBA "$root/security3.fdb" >/dev/null; then
    echo "test-services: could not set the SYSDBA password" >&2
    rm -rf "$QX__FB_BASE"; unset QX__FB_BASE
    return 1
  fi

  if [ "$(id -u)" -eq 0 ] && id firebird >/dev/null 2>&1; then
    chown -R firebird:firebird "$QX__FB_BASE"
    chmod 770 "$QX__FB_BASE" "$data" "$lock"
    # the test processes (root) write the data folder too; the server reads what they create
    FIREBIRD="$root" FIREBIRD_LOCK="$lock" setpriv --reuid=firebird --regid=firebird --init-groups \
      "$server" -p "$port" >"$QX__FB_BASE/server.log" 2>&1 &
  else
    FIREBIRD="$root" FIREBIRD_LOCK="$lock" "$server" -p "$port" >"$QX__FB_BASE/server.log" 2>&1 &
  fi
  QX__FB_PID=$!

  # wait until it accepts connections (at most 10 s)
  local i gotowy=0
  for i in $(seq 1 100); do
    if ! kill -0 "$QX__FB_PID" 2>/dev/null; then
      echo "test-services: the Firebird server ended at start:" >&2
      cat "$QX__FB_BASE/server.log" >&2
      unset QX__FB_PID
      return 1
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then gotowy=1; break; fi
    sleep 0.1
  done
  if [ "$gotowy" -ne 1 ]; then
    echo "test-services: the Firebird server does not answer on port $port" >&2
    return 1
  fi

  export QX_TEST_FB_SERVER="127.0.0.1/$port"
  export QX_TEST_FB_DIR="$data"
  export ISC_USER=SYSDBA
  export ISC_PASSWORD="$password"
  echo "test-services: Firebird server on $QX_TEST_FB_SERVER (pid $QX__FB_PID), databases in $QX_TEST_FB_DIR"
}

qx_stop_test_services() {
  if [ -n "${QX__FB_PID:-}" ]; then
    kill -TERM "$QX__FB_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 100); do
      kill -0 "$QX__FB_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$QX__FB_PID" 2>/dev/null; then
      kill -KILL "$QX__FB_PID" 2>/dev/null || true
    fi
    wait "$QX__FB_PID" 2>/dev/null || true
    unset QX__FB_PID
  fi
  if [ -n "${QX__FB_BASE:-}" ] && [ -d "$QX__FB_BASE" ]; then
    rm -rf "$QX__FB_BASE"
  fi
  unset QX__FB_BASE QX_TEST_FB_SERVER QX_TEST_FB_DIR
}
