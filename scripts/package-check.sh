#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root, validates the
# desktop entry and the AppStream metadata it carries, and runs the packaged
# program's --version.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build-package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALLOWPAD_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tallowpad_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/org.tallowpad.Tallowpad.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.tallowpad.Tallowpad.metainfo.xml"
for size in 16 32 48 64 128 256; do
  test -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.tallowpad.Tallowpad.png"
done
test -s "$root/usr/share/icons/hicolor/scalable/apps/org.tallowpad.Tallowpad.svg"
test -s "$root/usr/share/man/man1/tallowpad.1"

version=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/tallowpad" --version)
echo "installed program says: $version"
case "$version" in
  *1.4*) ;;
  *) echo "unexpected --version output" >&2; exit 1 ;;
esac
