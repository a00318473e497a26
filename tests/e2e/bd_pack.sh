#!/usr/bin/env bash
# bd-pack round trip: create with each flag combination, list, extract, compare;
# the failures: one line on stderr, exit status 1, never the key; and the
# failures that must leave every file as it was.
set -u
BD_PACK="${BD_BUILD_DIR:?}/cli/bd-pack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
cd "$work/files" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Inputs: sound-like noise, compressible text, an empty file, a name with a space.
mkdir -p in
head -c 70000 /dev/urandom > in/noise.wav
for i in $(seq 1 2000); do echo "line $i of a compressible file"; done > in/text.txt
: > in/empty.dat
printf 'spaced out' > "in/two words.ogg"
inputs=(in/noise.wav in/text.txt in/empty.dat "in/two words.ogg")

printf 'Sekrit key text\n' > key.txt          # the line break is not part of the key
printf 'Sekrit key text' > key-bare.txt
printf 'another key' > wrong.txt

for flags in "" "--no-compress" "--no-encrypt" "--no-compress --no-encrypt"; do
  c=1; e=1
  [[ $flags == *--no-compress* ]] && c=0
  [[ $flags == *--no-encrypt* ]] && e=0
  pack="pack-$c$e.dat"
  # shellcheck disable=SC2086
  "$BD_PACK" create "$pack" "${inputs[@]}" $flags --key-file key.txt || fail "create $flags"
  [[ $(head -c 4 "$pack") == DIDE ]] || fail "$pack header"

  expected=""
  for f in "${inputs[@]}"; do
    expected+="$(basename "$f")"$'\t'"$c"$'\t'"$e"$'\t'"$(stat -c %s "$f")"$'\n'
  done
  got=$("$BD_PACK" list "$pack" --key-file key-bare.txt) || fail "list $pack"
  [[ "$got"$'\n' == "$expected" ]] || fail "list $pack: got [$got]"

  for f in "${inputs[@]}"; do
    name=$(basename "$f")
    "$BD_PACK" extract "$pack" "$name" --key-file key.txt -o out.bin || fail "extract $name from $pack"
    cmp -s out.bin "$f" || fail "extract -o $name from $pack differs"
    "$BD_PACK" extract --key-file key.txt "$pack" "$name" > out2.bin || fail "extract $name to stdout"
    cmp -s out2.bin "$f" || fail "extract to stdout $name from $pack differs"
  done
done

# The build's own key when no key file is given.
"$BD_PACK" create default.dat in/text.txt || fail "create with the build key"
"$BD_PACK" extract default.dat text.txt | cmp -s - in/text.txt || fail "extract with the build key"

# Failures: exit 1, exactly one line on stderr, the key never shown.
expect_failure() {
  local what=$1; shift
  "$@" > /dev/null 2> err.txt
  local rc=$?
  [[ $rc -eq 1 ]] || fail "$what: exit status $rc"
  [[ $(wc -l < err.txt) -eq 1 ]] || fail "$what: stderr is not one line: $(cat err.txt)"
  grep -q 'Sekrit' err.txt && fail "$what: the key was printed"
  grep -q 'another key' err.txt && fail "$what: the key was printed"
  return 0
}
printf 'DIDF\001\000\000\000\001\000\000\000' > badheader.dat
head -c 30 pack-11.dat > truncated.dat
expect_failure "wrong header" "$BD_PACK" list badheader.dat --key-file key.txt
expect_failure "truncated pack" "$BD_PACK" list truncated.dat --key-file key.txt
expect_failure "wrong key" "$BD_PACK" list pack-11.dat --key-file wrong.txt
expect_failure "missing entry" "$BD_PACK" extract pack-11.dat nothing.wav --key-file key.txt
expect_failure "missing pack" "$BD_PACK" list nowhere.dat
expect_failure "missing input" "$BD_PACK" create x.dat in/absent.wav
expect_failure "key on the command line" "$BD_PACK" list pack-11.dat --key=Sekrit
expect_failure "unknown command" "$BD_PACK" unpack pack-11.dat
expect_failure "no arguments" "$BD_PACK"
grep -q 'not a sound pack' <("$BD_PACK" list badheader.dat 2>&1) || fail "header error text"

# Failures that must leave every file as it was, old outputs included, with
# no temporary file behind; the one line names the file and the reason.
snapshot() {
  find . | sort
  find . -type f -print0 | sort -z | xargs -0 sha1sum
}
with_size_limit() { (ulimit -f 8 && exec "$@"); }  # 8 KiB: the write fails part-way
refuses() {
  local expected="bd-pack: $1"; shift
  local before
  before=$(snapshot)
  "$@" > /dev/null 2> "$work/err.txt"
  local rc=$?
  [[ $rc -eq 1 ]] || fail "$expected: exit status $rc"
  [[ $(cat "$work/err.txt") == "$expected" ]] || fail "expected [$expected], got [$(cat "$work/err.txt")]"
  [[ $(snapshot) == "$before" ]] || fail "$expected: the files changed"
  return 0
}
"$BD_PACK" create target.dat in/text.txt --key-file key.txt || fail "create the old output"
cp in/text.txt out.bin
mkdir adir
ln -s pack-11.dat alias.dat
key=(--key-file key.txt)
refuses "target.dat: file too large" with_size_limit "$BD_PACK" create target.dat in/noise.wav "${key[@]}"
refuses "out.bin: file too large" with_size_limit "$BD_PACK" extract pack-11.dat noise.wav "${key[@]}" -o out.bin
refuses "in/text.txt: the output is also an input (in/text.txt)" "$BD_PACK" create in/text.txt in/noise.wav in/text.txt
refuses "pack-11.dat: the output is also an input (alias.dat)" "$BD_PACK" extract alias.dat text.txt "${key[@]}" -o pack-11.dat
refuses "key.txt: the output is also an input (key.txt)" "$BD_PACK" create key.txt in/text.txt "${key[@]}"
refuses "adir: is a directory" "$BD_PACK" extract adir text.txt "${key[@]}" -o out.bin
refuses "adir: is a directory" "$BD_PACK" create target.dat in/text.txt --key-file adir
refuses "adir: is a directory" "$BD_PACK" create target.dat adir
refuses "nowhere/out.bin: no such file or directory" "$BD_PACK" extract pack-11.dat text.txt "${key[@]}" -o nowhere/out.bin
refuses "nowhere/x.dat: no such file or directory" "$BD_PACK" create nowhere/x.dat in/text.txt
refuses "nowhere.dat: no such file or directory" "$BD_PACK" list nowhere.dat
refuses "absent.txt: no such file or directory" "$BD_PACK" list pack-11.dat --key-file absent.txt

# Extracting over a file named like the entry is no output over an input.
printf 'an older text' > text.txt
"$BD_PACK" extract pack-11.dat text.txt "${key[@]}" -o text.txt || fail "extract over a file named like the entry"
cmp -s text.txt in/text.txt || fail "extract over a file named like the entry differs"

# A successful write replaces the file behind a link, keeps its permissions
# and leaves nothing else behind.
chmod 640 target.dat
ln -s target.dat link.dat
"$BD_PACK" create link.dat in/noise.wav "${key[@]}" || fail "create through a link"
[[ -L link.dat && $(stat -c %a target.dat) == 640 ]] || fail "link or permissions lost"
"$BD_PACK" extract target.dat noise.wav "${key[@]}" | cmp -s - in/noise.wav || fail "replaced pack differs"
ls -A | grep -q bd-pack && fail "a temporary file was left"

if [[ $failures -gt 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "bd-pack round trip: all good"
