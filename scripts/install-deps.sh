#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the demo need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# ODPI-C, the C layer the Oracle driver is built on, is in Debian's contrib component. It is
# enabled for Debian's own archive in a sources file of its own; the machine's lists stay
# as they are.
contrib=/etc/apt/sources.list.d/r10ph-contrib.sources
if [ ! -f "$contrib" ]; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  printf '%s\n' "Types: deb" "URIs: http://deb.debian.org/debian" \
    "Suites: $codename $codename-updates" "Components: contrib" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee "$contrib" >/dev/null
fi
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build ccache pkg-config clang-format clang libclang-rt-14-dev file \
  qt6-base-dev qt6-base-dev-tools libgl-dev \
  libsqlite3-dev sqlite3 \
  odpic-dev libodpic4 \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  fonts-liberation fontconfig \
  poppler-utils qpdf xvfb xauth unzip \
  libxlsxwriter-dev zlib1g-dev pkg-config \
  libqt6printsupport6 libqt6test6 qt6-qpa-plugins \
  qt6-translations-l10n \
  lintian systemd
