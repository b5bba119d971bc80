#!/usr/bin/env bash
# Makes the Debian package of the build BUILD with cpack, unpacks it into a
# scratch root with dpkg -x and runs its programs from there: korvane-dat
# writes the defaults as the built one does, and korvane-setup makes its
# default device from the installed sample device.
# Usage: package_test.sh BUILD KORVANE_DAT
set -euo pipefail
build=$(realpath "$1")
built_dat=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/out/*.deb)
[ -f "${debs[0]}" ] || fail "no package was made"
deb=${debs[0]}
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2 libcairo2 libpango fonts-wine fonts-dejavu-extra fonts-ipafont-gothic fonts-dejavu-core; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr
for f in bin/korvane-setup bin/korvane-dat bin/korvane-today share/applications/korvane-setup.desktop \
         share/man/man1/korvane-setup.1.gz share/man/man1/korvane-dat.1.gz \
         share/man/man1/korvane-today.1.gz share/doc/korvane-setup/copyright \
         share/doc/korvane-setup/changelog.gz \
         share/korvane-setup/sample-device/root/Windows/Korvane.dat; do
  [ -s "$usr/$f" ] || fail "the package lacks /usr/$f"
done
gzip -t "$usr"/share/man/man1/*.gz "$usr/share/doc/korvane-setup/changelog.gz" || fail "a compressed page"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for program in korvane-setup korvane-dat korvane-today; do
  [ "$("$usr/bin/$program" --version)" = "$program $(dpkg-deb -f "$deb" Version)" ] ||
    fail "$program --version"
  ! grep -qF "$source_dir" "$usr/bin/$program" || fail "$program holds the build's path $source_dir"
  ! readelf -S "$usr/bin/$program" | grep -q '\.comment' || fail "$program keeps its .comment section"
  readelf -d "$usr/bin/$program" | grep -q 'BIND_NOW' || fail "$program is not linked with -z now"
done
for size in 16 32 48; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/korvane-setup.png
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
  [ "$(od -An -tu1 -j 16 -N 8 "$icon" | tr -s ' ')" = " 0 0 0 $size 0 0 0 $size" ] ||
    fail "$icon is not $size pixels square"
done
grep -qx 'Icon=korvane-setup' "$usr/share/applications/korvane-setup.desktop" || fail "desktop entry icon"
grep -qx 'Exec=korvane-setup' "$usr/share/applications/korvane-setup.desktop" || fail "desktop entry program"
grep -qx 'StartupWMClass=korvane-setup' "$usr/share/applications/korvane-setup.desktop" || fail "desktop entry window class"

"$usr/bin/korvane-dat" defaults "$scratch/installed.dat" || fail "installed korvane-dat defaults"
"$built_dat" defaults "$scratch/built.dat"
cmp -s "$scratch/installed.dat" "$scratch/built.dat" || fail "the installed korvane-dat writes other defaults"

# The installed editor finds the installed sample device.
printf 'tap 2\n' >"$scratch/cancel.txt"
XDG_DATA_HOME=$scratch/data "$usr/bin/korvane-setup" --script "$scratch/cancel.txt" 2>"$scratch/err" ||
  { cat "$scratch/err" >&2; fail "installed korvane-setup"; }
expected="korvane-setup: made the default device $scratch/data/korvane-setup/device from $usr/share/korvane-setup/sample-device"
[ "$(cat "$scratch/err")" = "$expected" ] || fail "first use said: $(cat "$scratch/err")"
cmp -s "$scratch/data/korvane-setup/device/root/Windows/Korvane.dat" \
       "$usr/share/korvane-setup/sample-device/root/Windows/Korvane.dat" || fail "the device is not the sample"
echo "ok: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB"
