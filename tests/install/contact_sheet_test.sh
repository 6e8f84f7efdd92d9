#!/usr/bin/env bash
# zanverk-assetgen --contact-sheet: from the generated folder it writes the
# sheet and exits 0; from a folder without the pictures it says which folder,
# writes no sheet and exits 1, so no script takes a sheet with holes.
# Usage: contact_sheet_test.sh ASSETGEN DATA_PARENT
set -euo pipefail
assetgen=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

status=0
"$assetgen" --contact-sheet "$work/nowhere" "$work/holes.png" >"$work/out" 2>"$work/err" ||
    status=$?
[ "$status" -eq 1 ] || fail "a folder without pictures: exit $status, not 1"
[ ! -e "$work/holes.png" ] || fail "a sheet was written from a folder without pictures"
grep -q "wrote" "$work/out" && fail "it says it wrote a sheet: $(cat "$work/out")"
grep -q "no contact sheet written: .* in $work/nowhere" "$work/err" ||
    fail "the refusal does not name the folder: $(tail -n 1 "$work/err")"

"$assetgen" --contact-sheet "$data" "$work/sheet.png" >"$work/out" ||
    fail "the generated folder: exit $?"
[ -s "$work/sheet.png" ] || fail "no sheet from the generated folder"
echo "contact sheet: passed"
