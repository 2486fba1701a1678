#!/usr/bin/env bash
# Builds the Debian package build/omro_2.31-1_amd64.deb (CPack) and checks it with lintian.
# With --install-check it then installs the package with apt, tries the installed programs and manual
# pages, purges the package and checks that none of its files is left (this changes the machine: it
# needs root, or sudo).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
PACKAGES+=(dpkg-dev file lintian)
install_packages
build_all

cd "$BUILD"
rm -f "$BUILD"/omro_*.deb
cpack -G DEB -B "$BUILD"
deb="$(ls "$BUILD"/omro_*.deb)"
echo "Package: $deb"

# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --display-info "$deb"

if [ "${1:-}" != "--install-check" ]; then
    exit 0
fi

files="$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '/$')"
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"
omro-cli --help >/dev/null
if grep -q -- '--version' <<< "$(omro-cli --help)"; then omro-cli --version; fi
# sed reads to the end, so that man never writes into a closed pipe (pipefail).
MANWIDTH=80 man omro-cli | sed -n 1,5p
MANWIDTH=80 man omro | sed -n 1,5p
# The desktop's databases now know the file type and which program opens it.
grep -q '^application/x-omro+xml=.*com\.example\.omro\.desktop' /usr/share/applications/mimeinfo.cache
grep -q '^50:application/x-omro+xml:\*\.omro$' /usr/share/mime/globs2
echo "The desktop opens *.omro files with the editor."
as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y omro

left=""
for f in $files; do
    [ ! -e "$f" ] || left+=" $f"
done
if grep -q 'x-omro' /usr/share/applications/mimeinfo.cache /usr/share/mime/globs2; then
    left+=" (the file type in the desktop's databases)"
fi
if [ -n "$left" ]; then
    echo "Left behind after purge:$left" >&2
    exit 1
fi
echo "Installed, tried and purged $(echo "$files" | wc -l) files of $deb; none is left."
