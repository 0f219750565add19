#!/usr/bin/env bash
# Installs POV-Ray 3.7 (Debian's povray), the tracing benchmarks' peer, when it is missing.
set -euo pipefail
if ! command -v povray >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  $sudo apt-get install -y povray
fi
