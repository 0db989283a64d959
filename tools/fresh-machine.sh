#!/usr/bin/env bash
# Proves the README's set-up on a machine where nothing is installed: a minimal
# Debian 12 root made with debootstrap, this project cloned into it, and
# ./test.sh run inside it with chroot. Slow (a whole system and a whole build),
# so it is run by hand, not by CI. Needs root.
#
#   tools/fresh-machine.sh [root-folder]
set -euo pipefail

project="$(cd "$(dirname "$0")/.." && pwd)"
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
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin CI=true \
  bash -c 'cd /root/sugarquake && ./test.sh'
echo "fresh machine: ./test.sh passed"
