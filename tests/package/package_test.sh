#!/usr/bin/env bash
# Packs the built project with cpack and checks the .deb as a lab machine
# would get it: its control fields and Depends, its files, lintian's verdict
# (when lintian is installed), a dpkg install into an empty root and the
# removal that must leave it empty again, and the programs unpacked into a
# temporary root: tallyra-batch prints its help and version and converts a
# picture, tallyra shows its window on a virtual X server.
#
# Usage: package_test.sh CPACK_CONFIG VERSION
set -euo pipefail
export LC_ALL=C

config=${1:?usage: package_test.sh CPACK_CONFIG VERSION}
version=${2:?usage: package_test.sh CPACK_CONFIG VERSION}
source "$(dirname "$0")/../support/desktop_session.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file readelf Xvfb xdotool

cpack --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
deb="$work/out/tallyra_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tallyra ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no long description: $(field Description)"
for format in BMP JPEG TIFF PNG; do
    grep -q "$format" <<<"$(field Description)" || fail "the description does not name $format: $(field Description)"
done

# The package names of Depends, alternatives included, without versions.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g' | sed '/^$/d')
[ -n "$depends" ] || fail "Depends is empty"
for package in libqt6widgets6 libjpeg62-turbo libc6 libstdc++6 fonts-liberation; do
    grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done

# No maintainer scripts and no conffiles: dpkg alone puts the files in place
# and takes every one of them away again.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||; /^$/d' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "control members: $control"

# Files, all owned by root and all below /usr.
listing=$(dpkg-deb --contents "$deb")
paths=$(awk '{print $NF}' <<<"$listing" | sed 's|^\./|/|')
for path in /usr/bin/tallyra /usr/bin/tallyra-batch \
    /usr/share/man/man1/tallyra.1.gz /usr/share/man/man1/tallyra-batch.1.gz \
    /usr/share/applications/tallyra.desktop /usr/share/icons/hicolor/32x32/apps/tallyra.png \
    /usr/share/doc/tallyra/copyright /usr/share/doc/tallyra/README.md /usr/share/doc/tallyra/changelog.gz; do
    grep -qx "$path" <<<"$paths" || fail "the package lacks $path: $listing"
done
outside=$(grep -v -e '^/$' -e '^/usr/' <<<"$paths" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
others=$(awk '$2 != "root/root"' <<<"$listing")
[ -z "$others" ] || fail "files not owned by root: $others"

if command -v lintian >/dev/null; then
    lintian "$deb" >"$work/lintian.log" 2>&1 || true
    ! grep '^E:' "$work/lintian.log" || fail "lintian reports errors"
fi

root="$work/root"
dpkg -x "$deb" "$root"

zcat "$root/usr/share/doc/tallyra/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "the changelog's newest entry is not $version: $(head -n 1 "$work/changelog")"

# Every library the programs load directly comes from a package in Depends,
# so installing the package brings it in.
for program in "$root"/usr/bin/*; do
    ! readelf -d "$program" | grep -E 'RPATH|RUNPATH' || fail "$program keeps a library path"
    for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
        # awk reads ldd to the end: quitting at the match could kill ldd with
        # SIGPIPE, which pipefail turns into a silent exit of the test.
        library=$(ldd "$program" | awk -v name="$soname" '$1 == name && !found {print $3; found = 1}')
        [ -n "$library" ] || fail "$soname of $program is not installed here"
        owner=$(dpkg -S "$library" 2>/dev/null || dpkg -S "$(realpath "$library")" 2>/dev/null ||
            dpkg -S "/usr$library" 2>/dev/null) || fail "no package owns $library"
        owner=${owner%%:*}
        grep -qx "$owner" <<<"$depends" || fail "$soname of $program comes from $owner, not in Depends"
    done
done

batch="$root/usr/bin/tallyra-batch"
"$batch" --help >"$work/help.txt" || fail "tallyra-batch --help failed"
grep -q '^Usage: tallyra-batch ' "$work/help.txt" || fail "tallyra-batch --help: $(cat "$work/help.txt")"
[ "$("$batch" --version)" = "tallyra-batch $version" ] || fail "tallyra-batch --version: $("$batch" --version)"

# Each command of the help and each of its long options has its place in the
# man page.
page=$(zcat "$root/usr/share/man/man1/tallyra-batch.1.gz" | sed 's/\\-/-/g')
for command in $(sed -n '/^Commands:/,/^$/p' "$work/help.txt" | awk 'NR > 1 && NF {print $1}'); do
    section=$(awk -v name="$command" '/^\.S[HS] / {inside = ($1 == ".SS" && $2 == name)} inside' <<<"$page")
    [ -n "$section" ] || fail "the man page has no section for $command"
    for option in $("$batch" "$command" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        [ "$option" = --help ] || grep -q -- "$option" <<<"$section" ||
            fail "the man page does not document $command $option"
    done
done
if command -v man >/dev/null; then
    for manual in "$root"/usr/share/man/man1/*.1.gz; do
        warnings=$(MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null) ||
            fail "man could not format $(basename "$manual"): $warnings"
        [ -z "$warnings" ] || fail "$(basename "$manual"): $warnings"
    done
fi

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# A 2 x 2 picture, rows bottom up and padded to four bytes.
{
    printf 'BM'; le32 70; le32 0; le32 54
    le32 40; le32 2; le32 2; le16 1; le16 24; le32 0; le32 16
    le32 2835; le32 2835; le32 0; le32 0
    printf '\x10\x20\x30\x40\x50\x60\0\0\x70\x80\x90\xa0\xb0\xc0\0\0'
} >"$work/in.bmp"
"$batch" convert "$work/in.bmp" "$work/out.bmp" || fail "convert to BMP failed"
cmp -s <(tail -c +55 "$work/in.bmp") <(tail -c +55 "$work/out.bmp") ||
    fail "convert changed the pixels: $(od -An -tx1 "$work/out.bmp")"
"$batch" convert "$work/in.bmp" "$work/out.jpg" || fail "convert to JPEG failed"
[ "$(head -c 3 "$work/out.jpg" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || fail "convert wrote no JPEG"

# A dpkg install into an empty root and the purge after it leave the root as
# it was, but for dpkg's own records.
if [ "$(id -u)" -eq 0 ]; then
    target="$work/target"
    mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
    touch "$target/var/lib/dpkg/status"
    in_target() { dpkg --root="$target" --log=/dev/null --force-depends "$@" >>"$work/dpkg.log" 2>&1; }
    in_target --install "$deb" || fail "dpkg could not install: $(cat "$work/dpkg.log")"
    [ -x "$target/usr/bin/tallyra" ] || fail "dpkg installed no tallyra"
    in_target --purge tallyra || fail "dpkg could not remove: $(cat "$work/dpkg.log")"
    left=$(cd "$target" && find . -mindepth 1 ! -path ./var ! -path ./var/lib ! -path './var/lib/dpkg*')
    [ -z "$left" ] || fail "left behind after removal: $left"
fi

start_display
start_program "$root/usr/bin/tallyra"
timeout 30 xdotool search --sync --onlyvisible --name '^\[Empty\] - ' >/dev/null ||
    fail "the window of the unpacked tallyra did not show"

echo "passed: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $(field Depends)"
