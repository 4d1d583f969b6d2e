#!/usr/bin/env bash
# Installs what building and testing need, when it is missing (Debian).
# ccache keeps scripts/test.sh's compiles from one run to the next on a
# machine (its cache lies outside the checkout) and lld links the test
# executables faster; a machine where they cannot be installed still
# builds without them.
set -euo pipefail
pkgs=(cmake ninja-build g++ make libgtest-dev googletest libbenchmark-dev pkg-config python3 sox)
# GNU time: the ulxspeak cases measure a refused start's peak memory.
pkgs+=(time)
# The texts of the whole-system fortunes run (system/englishtext).
pkgs+=(fortunes fortunes-zh)
# The pinned formatter of scripts/format.sh and scripts/check-format.sh.
pkgs+=(clang-format-14)
pkgs+=(libxt-dev) # X11's toolkit headers: ulx.h compiles beside them (api.header.x11.*)
# The speech server, its python client and the espeak-ng module: sd_ulx's
# tests against the real server and its latency benchmark beside espeak-ng.
pkgs+=(speech-dispatcher python3-speechd espeak-ng speech-dispatcher-espeak-ng)
# The server's pkg-config file, which names its module folder: where
# cmake --install puts sd_ulx.
pkgs+=(libspeechd-dev)
optional=(ccache lld)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${pkgs[@]}"; do installed "$p" || missing+=("$p"); done
missing_optional=()
for p in "${optional[@]}"; do installed "$p" || missing_optional+=("$p"); done
if ((${#missing[@]} + ${#missing_optional[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  if ((${#missing[@]})); then
    $SUDO apt-get install -y -q "${missing[@]}"
  fi
  if ((${#missing_optional[@]})); then
    $SUDO apt-get install -y -q "${missing_optional[@]}" ||
      echo "setup-deps: ${missing_optional[*]} not installed; building without" >&2
  fi
fi
