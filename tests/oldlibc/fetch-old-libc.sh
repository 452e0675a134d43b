#!/usr/bin/env bash
# fetch-old-libc.sh ARCH DIR: Debian 11's C library (libc6 and libc6-dev) for
# the Debian architecture ARCH, unpacked into DIR/root, and its upstream
# version in DIR/version. Nothing is installed: the package manager works with
# private folders under DIR, and the packages are only unpacked. A second run
# finds DIR/version and downloads nothing.
set -euo pipefail
arch="$1"
dir="$(mkdir -p "$2" && cd "$2" && pwd)"
[[ -s "$dir/version" && -d "$dir/root" ]] && exit 0

rm -rf "$dir/apt" "$dir/debs" "$dir/root"
mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial" "$dir/apt/preferences.d" "$dir/debs" "$dir/root"
: >"$dir/apt/status"
# The machine's own Debian mirror, for the suite that shipped glibc 2.31.
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -n1 || true)
echo "deb [arch=$arch signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror:-http://deb.debian.org/debian} bullseye main" \
  >"$dir/apt/sources.list"
apt=(-o "Dir::Etc::sourcelist=$dir/apt/sources.list" -o Dir::Etc::sourceparts=-
     -o "Dir::Etc::preferencesparts=$dir/apt/preferences.d" -o "Dir::Etc::preferences=$dir/apt/preferences"
     -o "Dir::State::Lists=$dir/apt/lists" -o "Dir::Cache=$dir/apt/cache" -o "Dir::State::status=$dir/apt/status"
     -o "APT::Architecture=$arch" -o "APT::Architectures=$arch" -o Acquire::Languages=none
     -o APT::Sandbox::User=root)
apt-get "${apt[@]}" update >"$dir/apt/update.log" 2>&1 || { cat "$dir/apt/update.log" >&2; exit 1; }
(cd "$dir/debs" && apt-get "${apt[@]}" download "libc6:$arch" "libc6-dev:$arch") >"$dir/apt/download.log" 2>&1 ||
  { cat "$dir/apt/download.log" >&2; exit 1; }
for deb in "$dir"/debs/*.deb; do
  dpkg-deb -x "$deb" "$dir/root"
done
# The development links point at absolute paths of the system they are
# installed on; inside the unpacked tree they must point into the tree.
find "$dir/root" -type l -lname '/*' | while read -r link; do
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$dir/root$(readlink "$link")")" "$link"
done
full=$(dpkg-deb --field "$(ls "$dir"/debs/libc6_*.deb)" Version)
# The index and the packages are not needed again: only the tree is kept.
rm -rf "$dir/apt" "$dir/debs"
echo "${full%%-*}" >"$dir/version"
