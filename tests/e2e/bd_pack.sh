#!/usr/bin/env bash
# bd-pack round trip: create with each flag combination, list, extract, compare;
# and the failures: one line on stderr, exit status 1, never the key.
set -u
BD_PACK="${BD_BUILD_DIR:?}/cli/bd-pack"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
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

if [[ $failures -gt 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "bd-pack round trip: all good"
