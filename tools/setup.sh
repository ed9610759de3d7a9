#!/usr/bin/env bash
# Installs what the build and the tests need: the i386 architecture, the 32-bit
# compiler support and the :i386 development packages. Idempotent and quiet
# when everything is present; runs `apt-get update` only when something is missing.
set -euo pipefail

PACKAGES=(
  g++-multilib
  cmake
  ninja-build
  ccache
  pkg-config
  libgtest-dev:i386
  libgmock-dev:i386
  libbenchmark-dev:i386
  libsqlite3-dev:i386
  libjemalloc-dev:i386
  libpixman-1-dev:i386
  libfreetype-dev:i386
  libfontconfig-dev:i386
  libpng-dev:i386
  libjpeg62-turbo-dev:i386
  fonts-ipafont-gothic
  fonts-ipafont-mincho
  fonts-liberation
  fonts-dejavu-core
  python3
  lua5.4
  valgrind
  liblua5.4-dev:i386
  sqlite3
  file
  python3-xlrd
  python3-olefile
  python3-dbfread
  python3-fonttools
  python3-pil
  python3-html5lib
  libcairo2-dev:i386
  libxcb1-dev:i386
  libxcb-shm0-dev:i386
  libxcb-keysyms1-dev:i386
  libxcb-icccm4-dev:i386
  libxcb-xfixes0-dev:i386
  libomniorb4-dev:i386
  omniidl
  omniorb
  xvfb
  xdotool
  poppler-utils
  haproxy
  unrtf
)

# Office suite used by the export tests to convert written files back to CSV.
# Optional: when it cannot be installed those checks skip with a message.
# Headless browser and HTML parser of the HTML and client-script tests:
# where they cannot be installed those tests skip with the reason.
# Plotting library the graph painting benchmark runs as its peer: without it
# that peer skips with the reason.
# The host's (amd64) gRPC C++, protobuf and their code generators, which the
# call benchmark's 64-bit gRPC peer (tools/grpcpeer) is built with: without
# them that peer skips with the reason.
# The i386 CPython library tools/pyhost embeds (the automation client in
# CPython and the benchmark's ctypes peer): without it those skip with the
# reason.
OPTIONAL_PACKAGES=(
  libreoffice-calc-nogui
  python3-html5lib
  chromium
  chromium-driver
  python3-selenium
  python3-matplotlib
  libpython3.11:i386
  libgrpc++-dev
  libprotobuf-dev
  protobuf-compiler-grpc
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  NEED_UPDATE=1
fi

# not_installed <package>...: those of the packages not installed, one a line.
not_installed() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

mapfile -t missing < <(not_installed "${PACKAGES[@]}")

if [ ${#missing[@]} -gt 0 ] || [ "${NEED_UPDATE:-0}" = 1 ]; then
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}" >&2
    $SUDO apt-get update -qq >/dev/null
    UPDATED=1
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

mapfile -t opt_missing < <(not_installed "${OPTIONAL_PACKAGES[@]}")
if [ ${#opt_missing[@]} -gt 0 ]; then
  echo "setup: installing optional ${opt_missing[*]}" >&2
  if [ "${UPDATED:-0}" != 1 ]; then $SUDO apt-get update -qq >/dev/null || true; fi
  if ! DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${opt_missing[@]}" >/dev/null; then
    echo "setup: optional ${opt_missing[*]} could not be installed; the checks that need them will skip" >&2
  fi
fi

# PostgreSQL: the i386 client library the PostgreSQL driver links and the
# server the tests start (tools/pgtest.sh). The i386 development package
# replaces the amd64 one and brings libpq5 and the server to the same version
# (multi-arch versions must match), so the install accepts those removals.
# Optional: where it cannot be installed the driver is not built and the
# PostgreSQL tests skip with the reason.
PG_PACKAGES=(
  libpq-dev:i386
  postgresql
)
mapfile -t pg_missing < <(not_installed "${PG_PACKAGES[@]}")
if [ ${#pg_missing[@]} -gt 0 ]; then
  echo "setup: installing ${pg_missing[*]}" >&2
  if ! DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${pg_missing[@]}" >/dev/null; then
    echo "setup: ${pg_missing[*]} could not be installed; the PostgreSQL driver is not built and its tests skip" >&2
  fi
fi
