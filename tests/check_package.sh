#!/bin/sh
# check_package.sh BUILD_DIR RELEASED_DIR NAME: builds the release ZIP
# NAME.zip with cpack, checks that it holds the module, the host, the README
# and the licence, and that its module is byte for byte the stripped install
# in RELEASED_DIR.
set -eu
released=$2
cd "$1"
cpack -G ZIP >/dev/null
name=$3
zip=$name.zip
listing=$(cmake -E tar tf "$zip")
echo "$listing"
for f in zarvo.auo zarvo-host.exe README.md LICENSE; do
    echo "$listing" | grep -q "^$name/$f\$" || { echo "missing $f" >&2; exit 1; }
done
unpacked=package-check
rm -rf "$unpacked" && mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "../$zip")
cmp "$unpacked/$name/zarvo.auo" "$released/zarvo.auo"
echo "zarvo.auo in the package: $(wc -c < "$released/zarvo.auo") bytes, as released"
