#!/usr/bin/env bash
# The house rules of source/, which no compiler checks: dependencies run one way, the simulated devices are
# reached only from the programs' options, the platform differences stay in their folders, and no two
# files share a name. Prints every breach; fails when there is any.
set -uo pipefail
cd "${1:?usage: check-layout.sh SOURCE_FOLDER}"

breaches=0
breach() { echo "$1"; breaches=$((breaches + 1)); }

# The project's own includes of a file ("folder/Name.h"), one per line.
project_includes() { sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"; }

# What each folder may include of the project, beside its own files: the folders below it.
declare -A allowed=(
    [model]="model"
    [device]="model device"
    [firmware]="model device firmware"
    [simulation]="model device firmware simulation"
    [web]="model device firmware web"
)

while IFS= read -r file; do
    folder=${file%%/*}
    case "$folder" in
        model|device|firmware|simulation|web)
            if grep -qE '#[[:space:]]*include[[:space:]]*<juce_gui_(basics|extra)/' "$file"; then
                breach "$file: window code (a JUCE GUI module) below the windows"
            fi
            while IFS= read -r included; do
                top=${included%%/*}
                [[ " ${allowed[$folder]} " == *" $top "* ]] || breach "$file: includes $included, which $folder may not depend on"
            done < <(project_includes "$file")
            ;;
    esac

    case "$file" in
        simulation/*|ui/options/*|cli/*) ;;
        *) project_includes "$file" | grep -q '^simulation/' && breach "$file: includes the simulated devices outside the programs' options" ;;
    esac

    # Outside the platform folders, code is the same on every system.
    case "$file" in
        */linux/*|*/windows/*) ;;
        *) grep -qE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(JUCE_(LINUX|WINDOWS|MAC|BSD|WASM)|_WIN32|__linux__|__EMSCRIPTEN__)' "$file" \
               && breach "$file: a platform test outside the platform folders" ;;
    esac
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)

# One name, one file: a platform's file carries the system's name (linux/LinuxConsole.cpp), so that a
# name in a build log, a stack or an editor's tab says which file it is (and the browser's build knows
# which shared or linux/ file a wasm/ one stands in for).
while IFS= read -r file; do
    platform=${file%/*}; platform=${platform##*/}
    prefix=$(tr '[:lower:]' '[:upper:]' <<< "${platform:0:1}")${platform:1}
    [[ ${file##*/} == "$prefix"* ]] || breach "$file: a file of $platform/ whose name does not begin with $prefix"
done < <(find . -type f \( -path '*/linux/*' -o -path '*/windows/*' -o -path '*/wasm/*' \) | sed 's|^\./||' | sort)

while IFS= read -r name; do
    breach "$name: more than one file of this name ($(find . -name "$name" | sed 's|^\./||' | sort | tr '\n' ' '))"
done < <(find . -type f | sed 's|.*/||' | sort | uniq -d)

[ "$breaches" -eq 0 ] && echo "source/ keeps its house rules" || echo "$breaches breach(es) of the house rules"
[ "$breaches" -eq 0 ]
