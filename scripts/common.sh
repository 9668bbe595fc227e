# Shared by ./run and ./test: install missing Debian packages, configure once, build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QV_BUILD_DIR:-$ROOT/build}"

qv_packages() {
  grep -v '^\s*#' "$ROOT/scripts/packages.txt" | tr -s ' \n' ' '
}

qv_install_packages() {
  local missing=()
  for p in $(qv_packages); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then SUDO="sudo"; else
      echo "Missing packages (${missing[*]}); run as root or install sudo." >&2; exit 1
    fi
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# CI's build (CI=true) treats warnings as errors; a build on a person's machine does not, so a
# newer compiler's warning never stops ./run.
qv_build() {
  qv_install_packages
  local werror=OFF
  if [ "${CI:-}" = true ]; then werror=ON; fi
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=$werror \
      ${QV_SANITIZE:+-DQV_SANITIZE=$QV_SANITIZE}
  elif [ "$werror" = ON ] && ! grep -qx 'QV_WERROR:BOOL=ON' "$BUILD/CMakeCache.txt"; then
    cmake -S "$ROOT" -B "$BUILD" -DQV_WERROR=ON
  fi
  if [ "$werror" = OFF ]; then
    cmake --build "$BUILD" "$@"
    return
  fi
  # A compile that the compiler cache answers repeats its warnings but does not fail: they fail here.
  local output="$BUILD/build-output.txt"
  cmake --build "$BUILD" "$@" 2>&1 | tee "$output"
  if grep -q 'warning:' "$output"; then
    echo "The build printed warnings (above): CI builds warning-free." >&2
    exit 1
  fi
}

qv_env() {
  if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu --disable-background-networking --disable-component-update}"
}
