#!/usr/bin/env bash
# Checks the manual page and the bash completion of omro-cli against what `omro-cli --help` offers: every
# command has its own entry in the page and is completed, every option of a command is described and is
# completed after that command, every exit status is explained.
# Usage: check-help-coverage.sh OMRO_CLI PACKAGING_FOLDER
set -uo pipefail

CLI="$1"
PACKAGING="$2"
page="$PACKAGING/man/omro-cli.1"
completion="$PACKAGING/completion/omro-cli"
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

help="$("$CLI" --help)" || { echo "FAILED: omro-cli --help" >&2; exit 1; }

# The page's text with roff's escaped hyphens made plain, and its entries (the lines after .TP).
text="$(sed 's/\\-/-/g' "$page")"
entries="$(echo "$text" | awk 'after_tp { print } { after_tp = ($0 == ".TP") }')"
section() { echo "$text" | awk -v name="$1" '/^\.SH / { inside = ($2 == name) } inside'; }

# grep -q stops reading at the first match: fed from a pipe, the writer would then die of SIGPIPE, which
# pipefail reports as a failed check. The texts are given as here-strings instead.

# What bash completes for the words given (the last one being completed).
complete_words() {
    bash -c '
        source /usr/share/bash-completion/bash_completion 2>/dev/null
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _omro_cli omro-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
        printf "%s\n" "${COMPREPLY[@]}"' completion "$completion" "$@"
}

commands="$(echo "$help" | sed -n 's/^  omro-cli \([a-z][a-z-]*\).*/\1/p' | sort -u)"
[ -n "$commands" ] || fail "no command found in omro-cli --help"
completed_commands="$(complete_words omro-cli '')"

for command in $commands; do
    grep -qE "^\.B $command( |$)" <<<"$entries" || fail "the page has no entry for the command $command"
    grep -q "^\.B omro-cli $command\b" <<<"$text" || fail "the page's synopsis lacks the command $command"
    grep -qx "$command" <<<"$completed_commands" || fail "bash does not complete the command $command"

    # The options of the command: from its own help, or else from its usage line in the whole help.
    options="$("$CLI" "$command" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)"
    [ -n "$options" ] || options="$(echo "$help" | grep "^  omro-cli $command\b" | grep -o -- '--[a-z][a-z-]*' | sort -u)"
    completed_options="$(complete_words omro-cli "$command" '--')"

    for option in $options; do
        grep -qx -- "$option" <<<"$completed_options" || fail "bash does not complete $option after $command"
    done
done

# Every option anywhere in the help, described in an entry of its own.
for option in $(echo "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qE "^\.(B|BI|BR) $option\b" <<<"$entries" || fail "the page has no entry for the option $option"
done

# Every exit status the help names.
statuses="$(echo "$help" | sed -n 's/^Exit status: *//p' | grep -o '\b[0-9]\+\b' | sort -u)"
[ -n "$statuses" ] || fail "no exit status found in omro-cli --help"
for status in $statuses; do
    grep -qx "\.B $status" <<<"$(section "EXIT")" || fail "the page does not explain exit status $status"
done

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Every command, option and exit status of omro-cli --help is in the page and the completion."
