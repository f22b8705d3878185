#!/usr/bin/env bash
# Builds the Debian package with Debian's own build flags, checks it with
# lintian, unpacks it into a temporary root, validates the desktop entry, the
# AppStream metadata, the copyright file and the changelog it carries, and runs
# the packaged program's --version.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
fail() { echo "package-check: $*" >&2; exit 1; }

build=build-package
# The flags a Debian build passes, with every hardening feature on (lintian
# notes a binary built without them).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALLOWPAD_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/tallowpad_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tallowpad_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Maintainer Depends
version=$(dpkg-deb --field "$deb" Version)

# Any error fails, and so does any warning or note but these, each of which
# has its reason.
allowed=(
  # The first Debian revision is meant to close the bug that asked for the
  # package in Debian (an ITP); this package was asked for by no such bug.
  'W: tallowpad: initial-upload-closes-no-bugs'
  # CPack strips with plain strip, which keeps GCC's .comment section.
  'I: tallowpad: binary-has-unneeded-section .comment '
  # A message of SQLiteCpp's, which is linked in statically.
  'I: tallowpad: spelling-error-in-binary reseted reset '
  # Not a word of the program's: GCC builds the short string "locked by
  # another program" (journal/JournalQuery.cpp) from immediate stores of
  # overlapping 16-byte pieces, and the first piece ends in "anothe".
  'I: tallowpad: spelling-error-in-binary anothe another '
)
echo "lintian:"
report=$(lintian --display-info --fail-on none "$deb")
printf '%s\n' "$report"
unexpected=$(printf '%s\n' "$report" | grep -E '^[EWI]: ' | grep -v -F -f <(printf '%s\n' "${allowed[@]}") || true)
[ -z "$unexpected" ] || fail "lintian reports what the package must not have:"$'\n'"$unexpected"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
doc="$root/usr/share/doc/tallowpad"

desktop-file-validate "$root/usr/share/applications/org.tallowpad.Tallowpad.desktop"
metainfo="$root/usr/share/metainfo/org.tallowpad.Tallowpad.metainfo.xml"
appstreamcli validate --no-net --explain --strict "$metainfo"
for size in 16 32 48 64 128 256; do
  test -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.tallowpad.Tallowpad.png"
done
test -s "$root/usr/share/icons/hicolor/scalable/apps/org.tallowpad.Tallowpad.svg"
gzip -t "$root/usr/share/man/man1/tallowpad.1.gz"

# The changelog's newest entry is this package, signed by its maintainer; the
# AppStream file's newest release is its upstream version.
gzip -dc "$doc/changelog.Debian.gz" >"$root/changelog"
entry=$(dpkg-parsechangelog -l "$root/changelog" -S Version)
[ "$entry" = "$version" ] || fail "the changelog's newest entry is $entry, the package is $version"
signer=$(dpkg-parsechangelog -l "$root/changelog" -S Maintainer)
[ "$signer" = "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "the changelog is signed by $signer, not the maintainer"
newest=$(grep -o -m1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)
[ "$newest" = "${version%-*}" ] || fail "the AppStream file's newest release is $newest, the package is $version"

# The copyright file in the machine-readable form (DEP-5): every licence named
# has its text, and the GPL's is the one Debian keeps in common-licenses.
/usr/bin/python3 - "$doc/copyright" <<'EOF'
import sys
from debian.copyright import Copyright

with open(sys.argv[1], encoding="utf-8") as f:
    copyright = Copyright(f, strict=True)
texts = {p.license.synopsis: p.license.text for p in copyright.all_license_paragraphs()}
named = {copyright.header.license.synopsis} | {p.license.synopsis for p in copyright.all_files_paragraphs()}
for expression in named:
    for name in expression.replace(" and ", " or ").split(" or "):
        if not texts.get(name):
            sys.exit(f"copyright: no text for the licence {name}")
if not any(p.files == ("*",) for p in copyright.all_files_paragraphs()):
    sys.exit("copyright: no Files: * paragraph")
if "/usr/share/common-licenses/GPL-3" not in texts.get("GPL-3+", ""):
    sys.exit("copyright: the GPL-3+ text does not point at /usr/share/common-licenses/GPL-3")
print("copyright: DEP-5, licences", ", ".join(sorted(texts)))
EOF

installed=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/tallowpad" --version)
echo "installed program says: $installed"
case "$installed" in
  *1.4*) ;;
  *) fail "unexpected --version output" ;;
esac
