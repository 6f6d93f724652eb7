#!/bin/bash
# Fails each file operation of a compact export with its list file in turn, over an older
# cabinet and list file (the Nth call of one kind in a run, found by a first traced run; and
# for renames that call and every later one too, so that putting the older list file back
# fails as well), then checks what lies beside each other: the older pair after a failed
# run, the new pair after a successful one, or a cabinet without a list file whose run says
# there is none; never a cabinet or list file of another run or cut short. Then kills each
# compact kind at each of its file operations, with a start after each.
set -u
driver=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# LeakSanitizer cannot run under a tracer.
export ASAN_OPTIONS=detect_leaks=0
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The run's reasons, as string ids: the list file not written, an older one removed with it,
# and an older one removed after the cabinet failed.
not_written=6179
stale_removed=6624
cabinet_failed_list_removed=6625

run="$work/run"
printf 'older cabinet' >"$work/older.cab"
printf 'older report\n' >"$work/older.cab.l"
"$driver" part "$work/part.qvx" || { echo "no part"; exit 1; }
make_before() {
    rm -rf "$run"
    mkdir -p "$run/parts/QFP" "$run/out" "$run/tmp"
    cp "$work/part.qvx" "$run/parts/QFP/"
    cp "$work/older.cab" "$run/out/q.cab"
    cp "$work/older.cab.l" "$run/out/q.cab.l"
}
export_once() {  # [KIND] COMMAND...: the driver's last line; the solver says more on the way
    local kind=0
    [[ "${1:-}" =~ ^[0-9]$ ]] && { kind=$1; shift; }
    TMPDIR="$run/tmp" "$@" "$driver" export "$run/parts/" "$run/parts/QFP/part.qvx" \
        "$run/out/q.cab" "$kind" | tail -n 1
}

make_before
[ "$(export_once)" = "ok 0" ] || fail "an export without a failure"
cp "$run/out/q.cab.l" "$work/new-report"
make_before
export_once strace -f -qq -o "$work/trace" \
    -e trace=getppid,openat,read,write,close,fsync,rename,unlink,mkdir,fchmod >/dev/null

what_is() {  # what_is FILE OLDER-FILE NEW-CHECK...: older, new, none or cut
    if [ ! -e "$1" ]; then echo none
    elif cmp -s "$1" "$2"; then echo older
    elif "${@:3}" >/dev/null 2>&1; then echo new
    else echo cut
    fi
}
tried=0
skipped=0
for call in openat read write close fsync rename unlink mkdir fchmod; do
    count=$(grep -c "^[0-9]* *$call(" "$work/trace")
    # The driver marks where the export starts: the calls before it only load the program.
    before=$(sed '/getppid(/q' "$work/trace" | grep -c "^[0-9]* *$call(")
    for ((n = before + 1; n <= count; n++)); do
        whens=("$n")
        [ "$call" = rename ] && whens+=("$n+")
        for when in "${whens[@]}"; do
            make_before
            result=$(export_once strace -f -qq -o /dev/null -e trace=$call \
                -e inject=$call:error=EIO:when=$when 2>"$work/stderr")
            # Under the sanitizers a write may be their own probe of memory, which they
            # cannot do without: that run tells nothing of the program.
            if grep -q 'CHECK failed: sanitizer_' "$work/stderr"; then
                skipped=$((skipped + 1))
                continue
            fi
            tried=$((tried + 1))
            cabinet=$(what_is "$run/out/q.cab" "$work/older.cab" cabextract -t "$run/out/q.cab")
            list=$(what_is "$run/out/q.cab.l" "$work/older.cab.l" cmp "$run/out/q.cab.l" "$work/new-report")
            read -r outcome reason <<<"$result"
            case "$outcome $cabinet $list" in
                # An empty result: the driver's own report was the call that failed.
                "ok new new" | "failed older older" | " new new" | " older older") ;;
                "ok new none") [ "$reason" = $not_written ] || [ "$reason" = $stale_removed ] ||
                    fail "$call #$when: a new cabinet without its list file, and the run says $reason" ;;
                # Only when every rename from the failed one on fails too can the older list
                # file not go back.
                "failed older none") [ "$reason" = $cabinet_failed_list_removed ] &&
                    [ "$call" = rename ] && [ "${when%+}" != "$when" ] ||
                    fail "$call #$when: the older cabinet lost its list file, and the run says $reason" ;;
                *) fail "$call #$when: run '$result', cabinet $cabinet, list file $list" ;;
            esac
        done
    done
done
echo "$tried runs, each with one failed call; $skipped failed the sanitizers' own calls"
[ "$tried" -gt 100 ] || fail "too few calls traced"

# Each compact kind killed at each of its file operations in turn, then one start in that
# folder: the older pair, the new pair, or a new cabinet whose start says its list file is
# missing; never an older cabinet without its list file, and no temporary left behind.
put_back=7400
list_missing=7401
killed=0
for kind in 0 1 2; do
    make_before
    [ "$(export_once "$kind")" = "ok 0" ] || fail "kind $kind: an export without a kill"
    cp "$run/out/q.cab.l" "$work/new-report-$kind"
    make_before
    export_once "$kind" strace -f -qq -o "$work/trace" \
        -e trace=getppid,openat,rename,unlink,mkdir,fsync >/dev/null
    for call in openat rename unlink mkdir fsync; do
        count=$(grep -c "^[0-9]* *$call(" "$work/trace")
        before=$(sed '/getppid(/q' "$work/trace" | grep -c "^[0-9]* *$call(")
        for ((n = before + 1; n <= count; n++)); do
            make_before
            export_once "$kind" strace -f -qq -o /dev/null -e trace=$call \
                -e inject=$call:signal=KILL:when=$n >/dev/null 2>&1
            said=$("$driver" start "$run/out" | tr '\n' ' ')
            killed=$((killed + 1))
            cabinet=$(what_is "$run/out/q.cab" "$work/older.cab" cabextract -t "$run/out/q.cab")
            list=$(what_is "$run/out/q.cab.l" "$work/older.cab.l" cmp "$run/out/q.cab.l" "$work/new-report-$kind")
            left=$(find "$run/out" -name '.*' -type f | wc -l)
            [ "$left" -eq 0 ] || fail "kind $kind, $call #$n killed: $left temporaries left after a start"
            case "$cabinet $list" in
                "older older") [ -z "$said" ] || [ "$said" = "$put_back " ] ||
                    fail "kind $kind, $call #$n killed: the older pair, and the start says '$said'" ;;
                "new new") [ -z "$said" ] ||
                    fail "kind $kind, $call #$n killed: the new pair, and the start says '$said'" ;;
                "new none") [ "$said" = "$list_missing " ] ||
                    fail "kind $kind, $call #$n killed: a new cabinet without its list file, and the start says '$said'" ;;
                *) fail "kind $kind, $call #$n killed: cabinet $cabinet, list file $list, the start says '$said'" ;;
            esac
        done
    done
done
echo "$killed runs, each killed at one call and followed by a start"
[ "$killed" -gt 60 ] || fail "too few calls traced for the kills"
[ "$failures" -eq 0 ] && echo "all passed" && exit 0
exit 1
