#!/usr/bin/env bash
# The install and the packages, checked as a user and a distribution would:
#   packaging/check.sh BUILD_DIR
# installs into a fresh prefix and runs the programs from there (moved, away from the source
# tree), validates the desktop entry, the metainfo and the service unit, makes the .deb and
# the tarball with cpack and runs lintian on the .deb.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
step() { echo "-- $*"; }
fail() { echo "FAILED: $*" >&2; status=1; }
unset RUNNER_CONTENT_DIR
export XDG_CACHE_HOME="$work/cache"

# A headless run of an installed game; its last line is the summary.
run_game() {
  local game=$1 log=$2
  (cd "$work" && "$game" --headless --frames 60 --summary --data-dir "$work/data-$RANDOM") >"$log" 2>&1
}

step "install into a fresh prefix, then moved: the programs find their content beside them"
cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
prefix="$work/moved"
if run_game "$prefix/games/runner" "$work/game.log" && tail -n 1 "$work/game.log" | grep -q '"frames": *60[,}]'; then
  tail -n 1 "$work/game.log"
else
  fail "the installed game did not run"; cat "$work/game.log"
fi
"$prefix/bin/runner-server" --version || fail "the installed server did not answer --version"
# Without its installed content the game stops: it never reads the source tree's.
mv "$prefix/share/runner/content" "$prefix/share/runner/gone"
if run_game "$prefix/games/runner" "$work/bare.log"; then
  fail "the installed game ran without its content"
elif ! grep -q "$prefix/share/runner/content" "$work/bare.log"; then
  fail "the installed game's error does not name its content folder"; cat "$work/bare.log"
fi
mv "$prefix/share/runner/gone" "$prefix/share/runner/content"

step "desktop entry, metainfo and service unit"
desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
for size in 16 22 24 32 48 64 128 256 512; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/runner.png" | grep -q "${size} x ${size}" ||
    fail "no ${size}x${size} icon"
done
# The unit names the package's path; here it is pointed at this prefix's server.
sed "s|/usr/bin/runner-server|$prefix/bin/runner-server|g" "$prefix/lib/systemd/system/runner-server.service" \
  >"$work/runner-server.service"
MANPATH="$prefix/share/man" systemd-analyze verify "$work/runner-server.service" || fail "systemd-analyze verify"

step "cpack: the .deb and the tarball"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$work/packages" >/dev/null) || fail "cpack"
deb=$(ls "$work"/packages/runner_*.deb)
tarball=$(ls "$work"/packages/runner-*.tar.gz)
echo "$(basename "$deb") $(basename "$tarball")"
dpkg-deb -f "$deb" Depends
mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
if ! run_game "$(ls -d "$work"/unpacked/*/)games/runner" "$work/tarball.log"; then
  fail "the unpacked tarball's game did not run"; cat "$work/tarball.log"
fi
tar -tzf "$tarball" | grep -q systemd && fail "the tarball holds the service unit"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian"

exit $status
