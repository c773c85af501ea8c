#!/usr/bin/env bash
# Package test: builds the .deb from the build tree given, installs it, checks the installed
# files, runs `r10-batch --demo` from the installed paths, removes the package.
# Exit 77: skipped (not CI or root, or an r10ph package is already installed here).
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root (CI runs as root, CI=true)"
  exit 77
fi
if dpkg-query -W -f='${Status}' r10ph 2>/dev/null | grep -q 'ok installed'; then
  echo "skipped: an r10ph package is installed on this machine; leaving it alone"
  exit 77
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then dpkg --purge r10ph >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/r10ph_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Depends | grep -q 'qt6-qpa-plugins' || fail "Depends lacks the Qt platform plugins"

dpkg -i "$deb"
installed=1

for program in /usr/bin/r10-host /usr/bin/r10-batch /usr/bin/plantdb-create \
  /usr/lib/r10ph/r10ph-arquivar-registro; do
  [ -x "$program" ] || fail "$program is not installed as a program"
done
for file in /usr/lib/libr10ph.so /usr/include/r10ph.h /usr/share/applications/r10ph.desktop \
  /usr/lib/systemd/system/r10ph-registro.service /usr/lib/systemd/system/r10ph-registro.timer; do
  [ -f "$file" ] || fail "$file is not installed"
done
[ "$(stat -c %a /etc/r10ph/r10ph.conf)" = 600 ] || fail "the sample settings are not mode 600"
dpkg-query -W -f='${Conffiles}' r10ph | grep -q /etc/r10ph/r10ph.conf ||
  fail "the settings file is not a conffile"
[ ! -e /etc/systemd/system/timers.target.wants/r10ph-registro.timer ] ||
  fail "the timer was enabled by the installation"
nm -D --defined-only /usr/lib/libr10ph.so | grep -q ' T Ex_F_RMapaRegistroPHV6$' ||
  fail "the module does not export its entry point"

# The installed batch renderer files the demo plant's register, as a new user would.
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
status=0
HOME="$work/home" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
  /usr/bin/r10-batch --demo --out "$work/R10.pdf" || status=$?
[ "$status" = 0 ] || fail "r10-batch --demo ended with $status"
[ "$(head -c 5 "$work/R10.pdf")" = "%PDF-" ] || fail "r10-batch wrote no PDF"
if command -v pdfinfo >/dev/null; then
  pdfinfo "$work/R10.pdf" | grep -q '^Title: *R10 - Registro de pH' || fail "the PDF has no title"
fi

dpkg --purge r10ph
installed=0
[ ! -e /usr/bin/r10-batch ] || fail "removing the package left r10-batch behind"
[ ! -e /etc/r10ph/r10ph.conf ] || fail "purging the package left its settings behind"
echo "package installed, used and removed"
