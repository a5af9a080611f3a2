#!/usr/bin/env bash
# Builds the Debian package of this tree (`make deb`, after ./run deb-packages
# has installed what that needs): dpkg-buildpackage -us -uc -b, its log kept;
# the packages, .buildinfo and .changes it writes beside the tree moved into
# build-deb/; then lintian on the .changes, which fails on an error or warning
# and shows every tag down to the pedantic ones.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build-deb
name=$(dpkg-parsechangelog -S Source)_$(dpkg-parsechangelog -S Version)_$(dpkg-architecture -q DEB_BUILD_ARCH)
changes=$name.changes
mkdir -p "$out"
rm -f -- "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo "$out"/*.build

# The build runs as many jobs as there are processors, unless
# DEB_BUILD_OPTIONS says otherwise. Its options head the log, as build daemons
# log them: blhc reads there how many jobs' lines may come between CMake's
# "Building" line and its compile line. The build is verbose, so that the log
# shows every compile and link line's flags.
case " ${DEB_BUILD_OPTIONS-} " in
    *" parallel="*) ;;
    *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
{
    echo "DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS"
    dpkg-buildpackage -us -uc -b 2>&1
} | tee "$out/$name.build"

# The .changes lists the packages and the .buildinfo, all beside the tree.
files=$(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "../$changes")
for file in $files; do
    mv -f -- "../$file" "$out/"
done
mv -f -- "../$changes" "$out/"
echo "make deb: in $out/:" $files "$changes"

# As root (a chroot, a container, CI) lintian asks to be told that it is
# meant, or warns after its own summary.
as_root=()
[[ $(id -u) != 0 ]] || as_root=(--allow-root)
lintian "${as_root[@]}" --fail-on error,warning --display-info --pedantic "$out/$changes"
