#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the demo need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev \
  qt6-base-dev qt6-base-dev-tools libgl-dev \
  libsqlite3-dev sqlite3 \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  fonts-liberation fontconfig \
  poppler-utils xvfb xauth \
  libqt6printsupport6 libqt6test6 qt6-qpa-plugins
