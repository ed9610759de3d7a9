#!/usr/bin/env bash
# A private PostgreSQL server for the tests and the benchmarks.
#
#   pgtest.sh start <dir>                 starts a server, writes <dir>/env
#   pgtest.sh stop <dir>                  stops it and removes its data
#   pgtest.sh unavailable <dir> <reason>  writes only the reason
#
# <dir>/env holds key=value lines: host, port, user, passfile (a 0600 file in
# the format of libpq's password file, which the tests read the password
# from) and datadir; or the one line "unavailable: <reason>" when no server
# can be run here, so that the tests that need one skip with that text. Any
# other failure to start is the script's failure (exit status 1).
#
# The server refuses to run as root: run by root, initdb and pg_ctl run as
# an unprivileged user through runuser (the package's user "postgres", or
# one this script creates), over a fresh data directory under /tmp owned by
# that user; run by any other user, they run as that user. Password
# authentication (scram-sha-256) over 127.0.0.1 on a free port, the socket in
# the data directory, no fsync: the data lives only as long as the test run.
set -euo pipefail

SUPERUSER=kvtest

usage() {
  echo "usage: pgtest.sh start|stop <dir> | unavailable <dir> <reason>" >&2
  exit 2
}

[ $# -ge 2 ] || usage
action=$1
dir=$2
envfile=$dir/env

unavailable() {
  mkdir -p "$dir"
  echo "unavailable: $*" >"$envfile"
  echo "pgtest: unavailable: $*" >&2
  exit 0
}

# The server's own programs: the newest installed version's, else PATH's.
find_bin() {
  local name=$1 d
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/$name" ]; then echo "$d/$name"; return; fi
  done
  command -v "$name" || true
}

# as_server <command...>: runs a command as the server's user.
as_server() {
  if [ -n "$RUNAS" ]; then
    runuser -u "$RUNAS" -- "$@"
  else
    "$@"
  fi
}

setting() { # <key>: the value of a key of the environment file
  sed -n "s/^$1=//p" "$envfile"
}

# stop_server <data directory>: stops its server, when one runs, and removes it.
stop_server() {
  local data=$1
  if [ -z "$data" ] || [ ! -d "$data" ]; then return 0; fi
  if [ -f "$data/cluster/postmaster.pid" ]; then
    as_server "$PG_CTL" -D "$data/cluster" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$data"
}

RUNAS=""
if [ "$(id -u)" -eq 0 ]; then
  if id postgres >/dev/null 2>&1; then
    RUNAS=postgres
  else
    RUNAS=kvpgtest
  fi
fi
PG_CTL=$(find_bin pg_ctl)

case $action in
  unavailable)
    [ $# -ge 3 ] || usage
    shift 2
    unavailable "$@"
    ;;
  stop)
    if [ -f "$envfile" ]; then
      stop_server "$(setting datadir)"
      rm -f "$(setting passfile)" "$envfile"
    fi
    exit 0
    ;;
  start) ;;
  *) usage ;;
esac

INITDB=$(find_bin initdb)
if [ -z "$INITDB" ] || [ -z "$PG_CTL" ]; then
  unavailable "no PostgreSQL server is installed (initdb and pg_ctl not found)"
fi
if [ -n "$RUNAS" ] && ! id "$RUNAS" >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin "$RUNAS"
fi

mkdir -p "$dir"
# A server of an earlier run that was not stopped goes first.
if [ -f "$envfile" ] && grep -q '^datadir=' "$envfile"; then
  bash "$0" stop "$dir"
fi
rm -f "$envfile"

data=$(mktemp -d /tmp/kvpgdata.XXXXXX)
pwtmp=""
# Whatever fails from here on leaves no server and no data behind.
cleanup() {
  local rc=$?
  if [ -n "$pwtmp" ]; then rm -f "$pwtmp"; fi
  if [ $rc -ne 0 ]; then
    stop_server "$data"
    rm -f "$envfile" "$dir/passfile"
  fi
}
trap cleanup EXIT

if [ -n "$RUNAS" ]; then chown "$RUNAS" "$data"; fi
chmod 0700 "$data"

password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
pwtmp=$(mktemp /tmp/kvpgpw.XXXXXX)
chmod 0600 "$pwtmp"
printf '%s\n' "$password" >"$pwtmp"
if [ -n "$RUNAS" ]; then chown "$RUNAS" "$pwtmp"; fi
if ! as_server "$INITDB" -D "$data/cluster" -U "$SUPERUSER" -E UTF8 --locale=C \
     --auth-host=scram-sha-256 --auth-local=peer --pwfile="$pwtmp" >"$data/initdb.log" 2>&1; then
  cat "$data/initdb.log" >&2
  exit 1
fi
rm -f "$pwtmp"
pwtmp=""

cat >>"$data/cluster/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$data/cluster'
fsync = off
synchronous_commit = off
full_page_writes = off
EOF

# A port that is free now may be taken before the server binds it: try
# others until one binds.
started=""
for attempt in 1 2 3 4 5 6 7 8; do
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  if as_server "$PG_CTL" -D "$data/cluster" -l "$data/server.log" -o "-p $port" -w -t 60 start >/dev/null 2>&1; then
    started=1
    break
  fi
  if ! grep -q -i 'could not bind\|address already in use' "$data/server.log" 2>/dev/null; then
    cat "$data/server.log" >&2 || true
    exit 1
  fi
  : >"$data/server.log"
done
if [ -z "$started" ]; then
  echo "pgtest: no free port found" >&2
  exit 1
fi

passfile=$dir/passfile
( umask 077; printf '127.0.0.1:%s:*:%s:%s\n' "$port" "$SUPERUSER" "$password" >"$passfile" )
chmod 0600 "$passfile"
cat >"$envfile" <<EOF
host=127.0.0.1
port=$port
user=$SUPERUSER
passfile=$passfile
datadir=$data
EOF
echo "pgtest: server on 127.0.0.1:$port, data in $data" >&2
