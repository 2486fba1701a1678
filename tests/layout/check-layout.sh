#!/usr/bin/env bash
# The house rules of source/, which no compiler checks: dependencies run one way, the simulated devices are
# reached only from the programs' options, the platform differences stay in their folders, and each file
# name says one thing. Prints every breach; fails when there is any.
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
)

while IFS= read -r file; do
    folder=${file%%/*}
    case "$folder" in
        model|device|firmware|simulation)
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
        */linux/*|*/windows/*|*/wasm/*) ;;
        *) grep -qE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(JUCE_(LINUX|WINDOWS|MAC|BSD|WASM)|_WIN32|__linux__|__EMSCRIPTEN__)' "$file" \
               && breach "$file: a platform test outside the platform folders" ;;
    esac
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)

# The files one system builds, one per line: the shared ones and its platform folders'. The browser's
# build (wasm) takes linux/'s file for any concern wasm/ has no file of its own for, and a wasm/ file named
# like a shared one takes that one's place (as CMakeLists.txt's omro_platform_sources does).
platform_build() {
    local all own
    all=$(find . -type f \( -name '*.h' -o -name '*.cpp' \) -not -path '*/linux/*' -not -path '*/windows/*' \
              -not -path '*/wasm/*' | sed 's|^\./||')
    case "$1" in
        linux|windows) all+=$'\n'$(find . -type f -path "*/$1/*" | sed 's|^\./||') ;;
        wasm)
            own=$(find . -type f -path '*/wasm/*' | sed 's|^\./||')
            all+=$'\n'$own$'\n'$(find . -type f -path '*/linux/*' | sed 's|^\./||')
            while IFS= read -r file; do
                [ -n "$file" ] || continue
                local folder=${file%/wasm/*} name=${file##*/}
                all=$(grep -vxF -e "$folder/$name" -e "$folder/linux/$name" <<< "$all")
            done <<< "$own"
            ;;
    esac
    grep -v '^$' <<< "$all"
}

# One name, one file, in what each system builds.
for platform in linux windows wasm; do
    duplicates=$(platform_build $platform | sed 's|.*/||' | sort | uniq -d)
    for name in $duplicates; do
        breach "$name: more than one file of this name in the $platform build ($(platform_build $platform | grep "/$name\$\|^$name\$" | tr '\n' ' '))"
    done
done

[ "$breaches" -eq 0 ] && echo "source/ keeps its house rules" || echo "$breaches breach(es) of the house rules"
[ "$breaches" -eq 0 ]
