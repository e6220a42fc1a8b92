#!/bin/sh
# check_package.sh BUILD_DIR: builds the release ZIP with cpack and checks
# that it holds the module, the host, the README and the licence.
set -eu
cd "$1"
cpack -G ZIP >/dev/null
zip=zarvo-0.1.0-win32.zip
listing=$(cmake -E tar tf "$zip")
echo "$listing"
for f in zarvo.auo zarvo-host.exe README.md LICENSE; do
    echo "$listing" | grep -q "^zarvo-0.1.0-win32/$f\$" || { echo "missing $f" >&2; exit 1; }
done
