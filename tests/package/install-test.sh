#!/usr/bin/env bash
# Package test: builds the .deb from the build tree given, checks it with lintian (no error,
# no warning that packaging/lintian-overrides does not accept with a reason), installs it,
# checks the installed files, the plant's account and group and who may read what, runs the
# daily filing's service command as the service runs it on a demo plant, and purges the
# package, which must leave nothing behind.
# Exit 77: skipped (not root, or an r10ph package is already installed here).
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
if getent passwd r10ph >/dev/null || getent group r10ph >/dev/null || [ -e /etc/r10ph ]; then
  echo "skipped: this machine has an r10ph account or /etc/r10ph of its own; leaving it alone"
  exit 77
fi

work=$(mktemp -d)
chmod 755 "$work"
installed=0
inspector=r10ph-test-inspetor
stranger=r10ph-test-estranho
cleanup() {
  if [ "$installed" = 1 ]; then dpkg --purge r10ph >/dev/null || true; fi
  for account in "$inspector" "$stranger"; do
    if getent passwd "$account" >/dev/null; then userdel "$account" >/dev/null 2>&1 || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
as() { # USER COMMAND...: runs a command as that user, in a folder it may enter
  local user=$1
  shift
  (cd / && runuser -u "$user" -- "$@")
}

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/r10ph_*.deb)
echo "package: $deb"
ls "$work"/pkg/r10ph-dbgsym_*.ddeb >/dev/null 2>&1 || fail "no debug symbols package was built"
dpkg-deb --field "$deb" Depends | grep -q 'qt6-qpa-plugins' || fail "Depends lacks the Qt platform plugins"
if dpkg-deb --field "$deb" Description | grep -q ';'; then
  fail "the description has a stray ';'"
fi

command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
# Overridden verdicts are shown (O:) with their reasons; only E: and W: lines fail.
lintian --fail-on none --show-overrides --display-info "$deb" >"$build/lintian.txt" 2>&1 ||
  fail "lintian could not check the package: $(cat "$build/lintian.txt")"
cat "$build/lintian.txt"
if grep -Eq '^(E|W): ' "$build/lintian.txt"; then
  fail "lintian found errors or warnings not overridden (see above, $build/lintian.txt)"
fi

dpkg -i "$deb"
installed=1

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
module=/usr/lib/$multiarch/r10ph/libr10ph.so
for program in /usr/bin/r10-host /usr/bin/r10-batch /usr/bin/plantdb-create \
  /usr/sbin/r10ph-arquivamento /usr/lib/r10ph/r10ph-arquivar-registro; do
  [ -x "$program" ] || fail "$program is not installed as a program"
done
for file in "$module" /usr/include/r10ph.h /usr/share/applications/r10ph.desktop \
  /usr/lib/systemd/system/r10ph-registro.service /usr/lib/systemd/system/r10ph-registro.timer \
  /usr/share/doc/r10ph/copyright /usr/share/man/man1/r10-batch.1.gz; do
  [ -f "$file" ] || fail "$file is not installed"
done
[ ! -e /usr/lib/libr10ph.so ] || fail "the module is on the loader's path"
nm -D --defined-only "$module" | grep -q ' T Ex_F_RMapaRegistroPHV6$' ||
  fail "the module does not export its entry point"
file -L /usr/bin/r10-batch | grep -q 'not stripped' && fail "r10-batch is not stripped"
dpkg-query -W -f='${Conffiles}' r10ph | grep -q /etc/r10ph/r10ph.conf ||
  fail "the settings file is not a conffile"
[ ! -e /etc/systemd/system/timers.target.wants/r10ph-registro.timer ] ||
  fail "the timer was enabled by the installation"

# The plant's account and group, and who may read what.
getent group r10ph >/dev/null || fail "no group r10ph"
[ "$(id -gn r10ph)" = r10ph ] || fail "the user r10ph is not in its group"
[ "$(stat -c '%U:%G %a' /etc/r10ph/r10ph.conf)" = "root:r10ph 640" ] ||
  fail "the settings are $(stat -c '%U:%G %a' /etc/r10ph/r10ph.conf), not root:r10ph 640"
[ "$(stat -c '%U:%G %a' /var/lib/r10ph/registros)" = "r10ph:r10ph 750" ] ||
  fail "the registers' folder is $(stat -c '%U:%G %a' /var/lib/r10ph/registros)"
grep -q 'User=r10ph' /usr/lib/systemd/system/r10ph-registro.service || fail "the service runs as root"

# A demo plant, as the administrator would set one up: the tool writes it private; the
# service and the inspectors then share it through the group.
mkdir "$work/planta"
db=$work/planta/planta-teste.db
R10_PLANTDB_USER_PASSWORD=usuario-teste-1 R10_PLANTDB_ROLE_PASSWORD=funcao-teste-1 \
  plantdb-create --user pcp --iterations 1000 --demo --days 3 --animals 40 --chambers 3 \
  --last-day 2026-12-18 "$db" >/dev/null
[ "$(stat -c %a "$db")" = 600 ] || fail "plantdb-create wrote the database $(stat -c %a "$db")"
chown root:r10ph "$work/planta" "$db"
chmod 2770 "$work/planta"
chmod 660 "$db"
# The server's clock on the morning of the 20th: the 18th's openings are collected by then.
printf 'SERVER NAME=file:%s?clock=2026-12-20T06:30:00\nUSER NAME=PCP\nPASSWORD=usuario-teste-1\n' \
  "$db" >/etc/r10ph/block
chmod 600 /etc/r10ph/block
printf 'RolePassword=funcao-teste-1\n' >>/etc/r10ph/r10ph.conf

# One command turns the filing on (without a running systemd it only links the timer).
r10ph-arquivamento ativar --desde 2026-12-16
[ "$(stat -c '%U:%G %a' /etc/r10ph/block)" = "root:r10ph 640" ] ||
  fail "ativar left the block $(stat -c '%U:%G %a' /etc/r10ph/block)"
grep -q '^R10_DESDE=2026-12-16$' /etc/r10ph/arquivamento.conf || fail "ativar wrote no first day"
[ -L /etc/systemd/system/timers.target.wants/r10ph-registro.timer ] || fail "the timer is not enabled"

# The service's command, as the unit runs it: user r10ph, its environment and umask.
run_service() {
  (
    umask 0027
    cd /
    set -a
    . /etc/r10ph/arquivamento.conf
    set +a
    runuser -u r10ph -- env R10_CONFIG=/etc/r10ph/r10ph.conf QT_QPA_PLATFORM=offscreen \
      R10_DESDE="$R10_DESDE" R10_PRAZO_HORAS="$R10_PRAZO_HORAS" R10_BLOCK="$R10_BLOCK" \
      R10_OUT_DIR="$R10_OUT_DIR" HOME=/var/lib/r10ph /usr/lib/r10ph/r10ph-arquivar-registro
  )
}
run_service >"$work/first.log" || fail "the service's first run failed: $(cat "$work/first.log")"
cat "$work/first.log"
filed=$(ls /var/lib/r10ph/registros/R10-*.pdf | wc -l)
[ "$filed" -ge 3 ] || fail "the first run filed $filed registers"
[ "$(grep -c '^Arquivado: ' "$work/first.log")" = "$filed" ] || fail "not one log line per register"
register=$(ls /var/lib/r10ph/registros/R10-*.pdf | head -n 1)
[ "$(stat -c '%U:%G %a' "$register")" = "r10ph:r10ph 640" ] ||
  fail "a register is $(stat -c '%U:%G %a' "$register"), not r10ph:r10ph 640"
run_service >"$work/second.log" || fail "the second run failed"
grep -q '^Arquivado' "$work/second.log" && fail "the second run filed again: $(cat "$work/second.log")"
[ "$(ls /var/lib/r10ph/registros/R10-*.pdf | wc -l)" = "$filed" ] || fail "the second run wrote files"
# The admin's view of what is pending runs as the service's user and finds nothing left.
r10ph-arquivamento estado >"$work/estado.log" 2>&1 || fail "estado failed: $(cat "$work/estado.log")"
grep -q 'aguardando\|a arquivar' "$work/estado.log" && fail "estado lists days already filed"

# An inspector of the group reads the settings, the block and the registers, and renders
# the register with the plant's settings and block, as the desktop entry's r10-host would
# open it. A stranger reads none of them.
useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin -G r10ph "$inspector"
useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$stranger"
for file in /etc/r10ph/r10ph.conf /etc/r10ph/block "$register"; do
  as "$inspector" cat "$file" >/dev/null || fail "the inspector cannot read $file"
  if as "$stranger" cat "$file" >/dev/null 2>&1; then fail "a stranger can read $file"; fi
done
mkdir -p "$work/inspector"
chown "$inspector" "$work/inspector"
line=$(basename "$register" | cut -d- -f2)
day=$(basename "$register" .pdf | cut -d- -f3-5)
as "$inspector" env HOME="$work/inspector" R10_CONFIG=/etc/r10ph/r10ph.conf QT_QPA_PLATFORM=offscreen \
  r10-batch --block /etc/r10ph/block --line "$line" --date "$day" --out "$work/inspector/R10.pdf" \
  >"$work/inspector.log" 2>&1 || fail "the inspector could not render the register: $(cat "$work/inspector.log")"
[ "$(head -c 5 "$work/inspector/R10.pdf")" = "%PDF-" ] || fail "the inspector's run wrote no PDF"
status=0
as "$stranger" env HOME="$work/inspector" QT_QPA_PLATFORM=offscreen \
  r10-batch --block /etc/r10ph/block --line "$line" --date "$day" --out /tmp/r10-estranho.pdf \
  >"$work/stranger.log" 2>&1 || status=$?
[ "$status" != 0 ] || fail "a stranger rendered the register"

# The installed host finds its module and explains a connection failure in Portuguese.
printf 'SERVER NAME=file:/nao/existe.db\nUSER NAME=PCP\nPASSWORD=x\n' >"$work/bad-block"
chmod 600 "$work/bad-block"
status=0
QT_QPA_PLATFORM=offscreen HOME="$work" r10-host --block "$work/bad-block" >"$work/host.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "r10-host ended with $status: $(cat "$work/host.log")"
grep -q 'Não foi possível conectar ao banco de dados da planta' "$work/host.log" ||
  fail "r10-host did not explain the failure: $(cat "$work/host.log")"
grep -q 'ORA-12154' "$work/host.log" || fail "r10-host dropped the server's text"

userdel "$inspector"
userdel "$stranger"
dpkg --purge r10ph
installed=0
for path in /usr/bin/r10-batch "$module" /etc/r10ph /var/lib/r10ph /usr/lib/r10ph \
  /etc/systemd/system/timers.target.wants/r10ph-registro.timer; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "purging the package left $path behind"
done
! getent passwd r10ph >/dev/null || fail "purging the package left the user r10ph"
! getent group r10ph >/dev/null || fail "purging the package left the group r10ph"
! dpkg-statoverride --list | grep -q r10ph || fail "purging the package left a mode override"
echo "package checked by lintian, installed, used and purged"
