#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, all at once, and fails when any of
# them finds a crash, a hang, a leak or a run past the memory limit.
#
#   scripts/run-fuzz.sh BUILD_DIR SECONDS
#
# Each target starts from a fresh corpus: the packed test and example games of BUILD_DIR
# (games/*.vlk, examples/*.vlk), plus the files of tests/fuzz/<target>_corpus/ when that folder
# exists. Logs and any input that made a target fail are kept in BUILD_DIR/fuzz-runs/<target>/.
set -u
cd "$(dirname "$0")/.."

build=${1:?usage: run-fuzz.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run-fuzz.sh BUILD_DIR SECONDS}
rss_limit_mb=${RV_FUZZ_RSS_MB:-2048}
runs="$build/fuzz-runs"

targets=$(find "$build/bin" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort)
if [ -z "$targets" ]; then
    echo "fuzz: no fuzz targets in $build/bin (build the target fuzz_all first)"
    exit 1
fi

rm -rf "$runs"
declare -A pids
for target in $targets; do
    name=$(basename "$target")
    dir="$runs/$name"
    mkdir -p "$dir/corpus" "$dir/artifacts"
    for game in "$build"/games/*.vlk "$build"/examples/*.vlk; do
        [ -f "$game" ] && cp "$game" "$dir/corpus/"
    done
    if [ -d "tests/fuzz/${name}_corpus" ]; then
        cp -r "tests/fuzz/${name}_corpus/." "$dir/corpus/"
    fi
    seeds=$(find "$dir/corpus" -type f | wc -l)
    echo "fuzz: $name for ${seconds}s from $seeds seed files"
    # The time limit per input catches hangs; the memory limit makes unbounded allocation fail.
    "$target" -max_total_time="$seconds" -rss_limit_mb="$rss_limit_mb" -timeout=10 \
        -malloc_limit_mb="$rss_limit_mb" -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log.txt" 2>&1 &
    pids[$name]=$!
done

failed=0
for name in "${!pids[@]}"; do
    if wait "${pids[$name]}"; then
        runs_done=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$name/log.txt" |
            grep -o '[0-9]*$')
        echo "fuzz: $name passed: ${runs_done:-?} inputs in ${seconds}s, no crash"
    else
        failed=1
        echo "fuzz: $name FAILED; the input that failed it:"
        ls "$runs/$name/artifacts/" 2>/dev/null | sed "s|^|    $runs/$name/artifacts/|"
        echo "    log: $runs/$name/log.txt; the end of it:"
        grep -E 'ERROR|SUMMARY|==[0-9]+==|Test unit written' "$runs/$name/log.txt" | head -20 |
            sed 's/^/    /'
    fi
done

if [ $failed -ne 0 ]; then
    echo "fuzz: FAILED"
    exit 1
fi
echo "fuzz: all targets passed"
