# Shared by the Windows end-to-end checks. Each is given the Windows build folder and the Linux omro-cli;
# the Wine prefix comes from $WINEPREFIX (tests/support/with-wine.sh makes one when it is unset).
set -euo pipefail
WBUILD="$(cd "$1" && pwd)"
LINUX_CLI="$2"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WINE_RUN="$HERE/../support/with-wine.sh"
WINESERVER="$(dirname "$(command -v wine64 || echo /usr/lib/wine/wine64)")/wineserver"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# omro-cli.exe writes the same bytes as the Linux omro-cli; the editor's log and Wine's own tools may
# end lines in CR LF, so those are compared by their lines.
without_cr() { tr -d '\r'; }

# A Unix path as the Windows programs see it (Wine maps Z: to /).
winpath() { echo "Z:$1" | tr / '\\'; }
