#!/usr/bin/env bash
# Proves the README's set-up on a machine where nothing is installed: a minimal
# Debian 12 root made with debootstrap, this project cloned into it, and
# ./test.sh run inside it with chroot. Then the package step: the .deb built
# and checked by lintian, installed with apt, the installed game played under
# Xvfb to its menu and quit, and apt remove leaving no file of ours under /usr.
# Slow (a whole system and a whole build), so it is run by hand, not by CI.
# Needs root. --package-only skips ./test.sh.
#
#   tools/fresh-machine.sh [--package-only] [root-folder]
set -euo pipefail

project="$(cd "$(dirname "$0")/.." && pwd)"
run_tests=true
if [ "${1:-}" = "--package-only" ]; then
  run_tests=false
  shift
fi
root="${1:-/var/tmp/sugarquake-fresh}"
mirror="http://deb.debian.org/debian"

[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap

if [ ! -x "$root/bin/bash" ]; then
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" || true; done
}
trap cleanup EXIT
for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done

# A clone of what is committed, as a player would get it.
rm -rf "$root/root/sugarquake"
git clone -q "$project" "$root/root/sugarquake"

# minbase has neither git nor sudo; the install script runs as root here.
isolate=""
in_root() {
  $isolate chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games CI=true \
    DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "cd /root/sugarquake && $1"
}
if $run_tests; then
  in_root ./test.sh
  echo "fresh machine: ./test.sh passed"
fi

in_root ./scripts/package.sh
in_root 'apt-get install -y -qq ./build/sugarquake_*_amd64.deb'
in_root 'command -v sugarquake'
# Without a network of its own, an X server in the root would share the
# host's abstract socket names, and its display could be some other one.
isolate="unshare --net"
in_root 'bash tests/install/installed.sh build /usr/games/sugarquake'
isolate=""
# Every file the package brought, to look for once it is removed.
in_root 'dpkg -L sugarquake > /root/sugarquake-files'
in_root 'apt-get remove -y -qq sugarquake'
in_root 'left=$(while read -r path; do [ -f "$path" ] && echo "$path"; done < /root/sugarquake-files
         find /usr -iname "*sugarquake*")
         [ -z "$left" ] || { echo "left under /usr after apt remove: $left" >&2; exit 1; }'
echo "fresh machine: the package builds, installs, runs and removes cleanly"
