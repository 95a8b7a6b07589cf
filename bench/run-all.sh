#!/usr/bin/env bash
# Runs every benchmark (or the ones named) of a build and checks their goals.
#
#   bash bench/run-all.sh [-b BUILD_DIR] [bench_name ...]
#
# The benchmarks are built by the normal build (cmake --build build); this script only runs them,
# one after the other (they measure time: run nothing heavy beside them), each with its default
# sizes, on Qt's offscreen platform. Each one's output goes to BUILD_DIR/bench/logs/<name>.log.
# Every line "RATIO <name> <measured> <goal>" is checked: the goal is met when measured <= goal.
# The exit code is 0 when every bench ran and met every goal.
set -u

katalog="build"
if [[ "${1:-}" == "-b" ]]; then
    katalog="$2"
    shift 2
fi
benche="$katalog/bench"
if [[ ! -d "$benche" ]]; then
    echo "run-all: no benchmarks in $benche (build first: cmake --build $katalog)" >&2
    exit 2
fi

if [[ $# -gt 0 ]]; then
    nazwy=("$@")
else
    nazwy=()
    for plik in "$benche"/bench_*; do
        [[ -f "$plik" && -x "$plik" ]] && nazwy+=("$(basename "$plik")")
    done
fi

logi="$benche/logs"
mkdir -p "$logi"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

wynik=0
podsumowanie=()
for nazwa in "${nazwy[@]}"; do
    program="$benche/$nazwa"
    if [[ ! -x "$program" ]]; then
        echo "run-all: $nazwa is not built" >&2
        podsumowanie+=("$nazwa: NOT BUILT")
        wynik=1
        continue
    fi
    echo "=== $nazwa"
    start=$(date +%s)
    "$program" 2>&1 | tee "$logi/$nazwa.log"
    kod=${PIPESTATUS[0]}
    czas=$(( $(date +%s) - start ))
    if [[ $kod -ne 0 ]]; then
        podsumowanie+=("$nazwa: FAILED (exit code $kod, ${czas}s)")
        wynik=1
        continue
    fi
    linie=$(grep -E '^RATIO ' "$logi/$nazwa.log" || true)
    if [[ -z "$linie" ]]; then
        podsumowanie+=("$nazwa: no RATIO line (${czas}s)")
        wynik=1
        continue
    fi
    while read -r _ cel zmierzone granica; do
        if awk -v z="$zmierzone" -v g="$granica" 'BEGIN { exit !(z + 0 <= g + 0) }'; then
            podsumowanie+=("$nazwa: RATIO $cel $zmierzone $granica  met")
        else
            podsumowanie+=("$nazwa: RATIO $cel $zmierzone $granica  MISSED")
            wynik=1
        fi
    done <<< "$linie"
done

echo
echo "=== summary (logs in $logi)"
for l in "${podsumowanie[@]}"; do
    echo "$l"
done
exit $wynik
