#!/usr/bin/env bash
# Runs scripts/install-deps.sh unless the packages it installs are already there, so that
# each of the README's commands sets up a fresh machine by itself, in either order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The packages a first build cannot do without; one missing means the set-up never ran
# (or predates a package added since), and install-deps.sh brings everything up to date.
sentinels=(cmake ninja-build qt6-base-dev libgtest-dev qt6-translations-l10n odpic-dev file libxlsxwriter-dev zlib1g-dev unzip)
for package in "${sentinels[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    exec "$root/scripts/install-deps.sh"
  fi
done
