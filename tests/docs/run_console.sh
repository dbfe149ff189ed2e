#!/usr/bin/env bash
# Replays a console session of the documentation and checks that it prints
# what the documentation shows.
#   run_console.sh BLOCK SCRATCH TOOL_DIR
# BLOCK holds the session: lines starting with "$ " are commands, the lines
# below one are what it prints (standard output and standard error, as a
# terminal shows them). A command that ends in a here-document takes the
# lines up to its terminator with it. Each command runs in bash in SCRATCH,
# emptied first, with TOOL_DIR first on PATH, and must exit with 0 (a
# session shows another exit code with `; echo "exit $?"`).
set -uo pipefail

block=$(realpath "$1") scratch=$2 tool_dir=$3
[[ -r $block ]] || { echo "FAIL: cannot read $1" >&2; exit 2; }

rm -rf "$scratch"
mkdir -p "$scratch/tmp"
cd "$scratch" || exit 2
export PATH="$tool_dir:$PATH" TMPDIR="$scratch/tmp" LC_ALL=C.UTF-8

transcript=$scratch/transcript.txt
: >"$transcript"
failed=0
mapfile -t lines <"$block"
i=0
while ((i < ${#lines[@]})); do
    line=${lines[i]}
    i=$((i + 1))
    if [[ $line != '$ '* ]]; then
        continue  # what a command printed: compared below as a whole
    fi
    command=${line#'$ '}
    printf '%s\n' "$line" >>"$transcript"
    if [[ $command =~ \<\<-?[\'\"]?([A-Za-z_][A-Za-z0-9_]*) ]]; then
        terminator=${BASH_REMATCH[1]}
        while ((i < ${#lines[@]})); do
            command+=$'\n'${lines[i]}
            printf '%s\n' "${lines[i]}" >>"$transcript"
            i=$((i + 1))
            [[ ${lines[i - 1]} == "$terminator" ]] && break
        done
    fi
    bash -c "$command" >>"$transcript" 2>&1 </dev/null
    status=$?
    if ((status != 0)); then
        echo "FAIL: exit code $status: $command" >&2
        failed=1
    fi
done

if ! diff -u --label documented --label printed "$block" "$transcript"; then
    echo "FAIL: the session prints something else than $block shows" >&2
    failed=1
fi
exit "$failed"
