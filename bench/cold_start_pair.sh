#!/bin/sh
# The cold start beside its yardstick, in one run: `corvexa` and
# `bench_one_window` (a Qt Widgets program with one window and nothing else)
# started in turn, A B A B ..., each timed as a whole process from outside
# until its main window's first frame is drawn (see cold_start.sh), so that
# both see the machine as it is at that moment. Prints each pair, then the
# medians and the median of the pairs' ratios, with the machine's load
# (/proc/loadavg) before and after.
#
#   cold_start_pair.sh CORVEXA ONE_WINDOW HOME [RUNS]
#
# e.g.  bench/cold_start_pair.sh build/src/corvexa build/bench/bench_one_window /tmp/empty-home 15
#
# HOME is the home folder both run in (an empty one: the first start makes
# the judge link's certificate there, so one start is made first and not
# counted).
set -eu
app=$1
yardstick=$2
home=$3
runs=${4:-15}
here=$(dirname "$0")

now_ns() { date +%s%N; }
run_ms() {
    t0=$(now_ns)
    "$here/cold_start.sh" "$1" "$home" 2>/dev/null
    t1=$(now_ns)
    echo $(( (t1 - t0) / 1000000 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

mkdir -p "$home"
run_ms "$app" > /dev/null
run_ms "$yardstick" > /dev/null
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT
i=1
while [ "$i" -le "$runs" ]; do
    a=$(run_ms "$app")
    b=$(run_ms "$yardstick")
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')
    echo "run $i: corvexa $a ms, one window $b ms, ratio $ratio"
    echo "$a $b $ratio" >> "$pairs"
    i=$((i + 1))
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median: corvexa $(cut -d' ' -f1 "$pairs" | median) ms, one window $(cut -d' ' -f2 "$pairs" | median) ms," \
     "ratio of the pairs $(cut -d' ' -f3 "$pairs" | median)x"
