#!/usr/bin/env bash
# ulxspeak with the real modules: one case a line of the table below, each
# checked for its exit status, what it printed and the sound it wrote.
#
# Usage: ulxspeak_cases.sh ULXSPEAK INI [KB]   (INI: an ulx.ini naming the
# real engine, romanizer and SSML filter; the sound device is emulated; KB:
# the most memory a refused start may take, 100 MB, more under the
# sanitizers, whose shadow memory counts as the program's)
set -uo pipefail
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
export ULXINI="$2"
most_kb="${3:-102400}"
export ULX_AUDIO_EMULATION=speed=100
work="$(mktemp -d /tmp/ulxspeak_cases.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

bad() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: the exit status in $rc, standard output and error in $out
# and $err.
run() {
  "$program" "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
}

expect() {  # expect WHAT RC [PATTERN-IN-STDERR]
  local what="$1" want="$2" pattern="${3:-}"
  [ "$rc" = "$want" ] || bad "$what: exit $rc, not $want ($err)"
  if [ -n "$pattern" ] && ! grep -q -- "$pattern" <<<"$err"; then
    bad "$what: \"$pattern\" not in: $err"
  fi
}

samples() { soxi -s "$1" 2>/dev/null || echo 0; }
rms() { sox "$1" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
same() { cmp -s "$1" "$2"; }

text="你好，世界。"

# The ini of the real modules (the one scripts/demo.sh speaks with) names
# the real romanizer, however much of the tree was built.
grep -q '^Path_Rom=.*/romanizer\.so$' "$ULXINI" || bad "$ULXINI names no real romanizer"

# The default language is the first configured one in code set 8: UTF-8
# text handed on as UCS-2, the samples of -l 6.0.8; in code set 0 the
# same bytes would be read as GB18030.
run -o a.wav "$text"
expect "-o a.wav" 0
run -l 6.0.8 -o b.wav "$text"
expect "-l 6.0.8" 0
same a.wav b.wav || bad "the default language is not 6.0.8"
[ "$(samples a.wav)" -gt 5000 ] || bad "a.wav holds $(samples a.wav) samples"
run -l 6.0.0 -o gb.wav "$text"
same a.wav gb.wav && bad "code set 0 read the UTF-8 text as characters"

# A FIFO named by -o is written into, whole, and stays a FIFO.
mkfifo out.wav
cat out.wav >from_fifo.wav &
reader=$!
run -o out.wav "$text"
expect "-o FIFO" 0
wait "$reader"
[ -p out.wav ] || bad "-o FIFO: the FIFO was replaced"
same a.wav from_fifo.wav || bad "-o FIFO: the reader got $(samples from_fifo.wav) samples, not a.wav's"

# A second run replaces the file.
first="$(samples a.wav)"
run -o a.wav "$text"
expect "second run" 0
[ "$(samples a.wav)" = "$first" ] || bad "second run: $(samples a.wav) samples, not $first"

# A link planted at FILE (another user's, in a shared folder) is
# replaced by the sound; what it names is left as it was.
echo kept >target.txt
ln -s target.txt link.wav
run -o link.wav "$text"
expect "-o link" 0
[ "$(cat target.txt)" = kept ] || bad "-o link: written through the link"
[ -L link.wav ] && bad "-o link: the link is still there"
same a.wav link.wav || bad "-o link: not a.wav's sound"
ls .ulxspeak-* ./*.ulxspeak-* >/dev/null 2>&1 && bad "-o: a new file left behind"

# A file that cannot be made, a type that does not exist.
run -o /nonexistent/x.wav 你好
expect "unwritable file" 1 "/nonexistent/x.wav: No such file or directory"
run -o x.mp3 你好
expect "x.mp3" 2 "wav, au, snd, ral or rau"
[ -e x.mp3 ] && bad "x.mp3 was written"

# A section without voice lines speaks (the built-in voices), with a
# warning that says so.
grep -v '^Voice[1-8]=' "$ULXINI" >novoices.ini
ULXINI="$work/novoices.ini" "$program" -o nv.wav 你好 >"$work/out" 2>"$work/err"
rc=$?
err="$(cat "$work/err")"
expect "no voice lines" 0 "warning: $work/novoices.ini: section \[6.0\] has no Voice1 to Voice8 lines"
[ "$(samples nv.wav)" -gt 0 ] || bad "no voice lines: no sound"

# A module path that names a FIFO is refused at once (opening it would
# wait for a writer for ever), on standard error: standard output is the
# phonetic text's.
mkfifo fifo.so
for key in Path Path_Rom; do
  sed "s|^$key=.*|$key=$work/fifo.so|" "$ULXINI" >fifo.ini
  ULXINI="$work/fifo.ini" timeout 60 "$program" -x 你好 >"$work/out" 2>"$work/err"
  rc=$?
  err="$(cat "$work/err")"
  [ "$rc" = 124 ] && bad "$key a FIFO: ulxspeak waited"
  grep -q "fifo.so: not a regular file" <<<"$err" || bad "$key a FIFO: not named: $err"
  [ -s "$work/out" ] && grep -q "not opened" "$work/out" && bad "$key a FIFO: the load error on standard output"
done

# No configuration anywhere: the places searched are named.
mkdir empty
(cd empty && ULXINI="$work/none.ini" "$program" -o e.wav 你好 >"$work/out" 2>"$work/err")
rc=$?
err="$(cat "$work/err")"
expect "no configuration" 1 "none.ini.*ulx.ini.*/ulx.ini"

# A configuration that gives no language: what is wrong with it is said.
while IFS='|' read -r ini pattern; do
  printf "$ini" >bad.ini
  ULXINI="$work/bad.ini" "$program" -o e.wav 你好 >"$work/out" 2>"$work/err"
  rc=$?
  err="$(cat "$work/err")"
  expect "ulx.ini \"$ini\"" 1 "^ulxspeak: starting: $work/bad.ini $pattern"
done <<'TABLE'
|configures no language: it is empty$
Path=/x.so\n|configures no language: it has no section: .*such as \[6.0\]
[zh]\nPath=/x.so\n|configures no language: no section is a language's (\[zh\]): .*named by its number
[6.0] \nPath=/x.so\n|configures no language: line 1, "\[6.0\] ", has blanks in or around the header
[ 6.0 ]\nPath=/x.so\n|configures no language: line 1, "\[ 6.0 \]", has blanks in or around the header
[LanguageIndependent]\nLogLevel=1\n[6.0]\nPath=/x.so\n|configures no language: line 3, "\[6.0\]", follows the line before it without an empty line
TABLE
mkdir ini.d
ULXINI="$work/ini.d" "$program" -o e.wav 你好 >"$work/out" 2>"$work/err"
rc=$?
err="$(cat "$work/err")"
expect "ulx.ini a folder" 1 "^ulxspeak: starting: $work/ini.d cannot be read: Is a directory$"
# What is no regular file is refused unread, as the library refuses it:
# a device that never ends, a FIFO nobody writes.
mkfifo ini.fifo
for ini in /dev/zero "$work/ini.fifo"; do
  ULXINI="$ini" timeout 20 /usr/bin/time -f '%M' -o "$work/kb" "$program" -o e.wav 你好 \
    >"$work/out" 2>"$work/err"
  rc=$?
  err="$(cat "$work/err")"
  expect "ulx.ini $ini" 1 "^ulxspeak: starting: $ini cannot be read: it is not a regular file$"
  [ "$(wc -l <"$work/err")" = 1 ] || bad "ulx.ini $ini: more than one line: $err"
  [ "$(tail -1 "$work/kb")" -lt "$most_kb" ] || bad "ulx.ini $ini: $(tail -1 "$work/kb") kB of memory"
done

# Lines of the language's section that the library refuses or misreads,
# and module files that are missing or damaged: one line naming the file
# and the line, exit 1, whatever the voice; never speech at another speed.
head -c 5000 "$(sed -n 's/^Path=//p' "$ULXINI" | head -1)" >cut.so
while IFS='|' read -r what edit pattern; do
  sed "$edit" "$ULXINI" >bad.ini
  ULXINI="$work/bad.ini" /usr/bin/time -f '%M' -o "$work/kb" "$program" -o e.wav \
    "你好，世界。Hello world." >"$work/out" 2>"$work/err"
  rc=$?
  err="$(cat "$work/err")"
  expect "$what" 1 "^ulxspeak: starting: $work/bad.ini: line [0-9]*, $pattern"
  # One line of ulxspeak's, after at most one of the library's loader.
  [ "$(grep -vc '^Language Library not opened: ' "$work/err")" = 1 ] &&
    [ "$(grep -c '^Language Library not opened: ' "$work/err")" -le 1 ] ||
    bad "$what: not one line: $err"
  [ "$(tail -1 "$work/kb")" -lt "$most_kb" ] || bad "$what: $(tail -1 "$work/kb") kB of memory"
done <<TABLE
huge voices|s/^\(Voice[1-8]\)=.*/\1=99999999999 99999999999 99999999999 99999999999 99999999999 99999999999 99999999999 99999999999/|"Voice1=99999.*has a value out of its range
negative speed|s/^Voice4=.*/Voice4=0 86 56 47 0 0 -50 93/|"Voice4=0 86 56 47 0 0 -50 93", has a value out of its range
garbage|s/^Voice3=.*/Voice3=quick/|"Voice3=quick", holds something that is no number
seven numbers|s/^Voice2=.*/Voice2=1 50 81 30 0 50 50/|"Voice2=1 50 81 30 0 50 50", holds fewer than eight numbers
engine no module|s#^Path=.*#Path=/etc/passwd#|"Path=/etc/passwd", the engine: it is damaged: no module
engine missing|s#^Path=.*#Path=$work/none.so#|"Path=$work/none.so", the engine: No such file or directory
romanizer cut short|s#^Path_Rom=.*#Path_Rom=$work/cut.so#|"Path_Rom=$work/cut.so", the romanizer: it is damaged: cut short
TABLE
# What follows a voice's eight numbers is not the voice's: a dataset's
# line goes on with its library version (optional) and path. Such lines,
# the default voice's among them, speak (with the formant synthesizer
# here: no concatenative library is configured).
while IFS='|' read -r what edit; do
  sed "$edit" "$ULXINI" >good.ini
  ULXINI="$work/good.ini" "$program" -o g.wav "你好，世界。" >"$work/out" 2>"$work/err"
  rc=$?
  err="$(cat "$work/err")"
  expect "$what" 0
  [ "$(samples g.wav)" -gt 5000 ] || bad "$what: g.wav holds $(samples g.wav) samples"
done <<TABLE
a ninth number|s/^\(Voice1=.*\)/\1 7/
the default voice's dataset|s#^Voice1=\(.*\)#&\nVoice1Dataset6.0.11025=\1 31 $work/voice1.ds#
a dataset without a version|s#^Voice1=\(.*\)#&\nVoice1Dataset6.0.22050=\1 $work/voice1.ds#
TABLE
head -c 100 "$ULXINI" >bad.ini
ULXINI="$work/bad.ini" "$program" -o e.wav 你好 >"$work/out" 2>"$work/err"
rc=$?
err="$(cat "$work/err")"
expect "ulx.ini cut short" 1 "^ulxspeak: starting: $work/bad.ini: line [0-9]*, .*ends the file without a line feed"

run -l 9.0 你好
expect "language 9.0" 1 "9.0 is not configured.*configured: 6.0"

# Annotated pinyin takes tone numbers: tone marks are refused with the
# form that reads, never spoken as English letters.
run -x -l pinyin "ni3 hao3."
expect "-l pinyin ni3 hao3." 0
grep -q "ni3.*hao3" <<<"$out" || bad "-l pinyin ni3 hao3.: $out"
# Decomposed marks (a vowel and a combining caron) too.
for marked in "nǐ hǎo." "ni3 HǍO." "lǜ se4" $'ni\xcc\x8c ha\xcc\x8co.'; do
  run -x -l pinyin "$marked"
  expect "-l pinyin $marked" 1 "^ulxspeak: the text: .*annotated pinyin takes tone numbers after the syllable, such as \"ni3 hao3.\""
  [ -z "$out" ] || bad "-l pinyin $marked: something was read: $out"
done
# Chinese characters are refused with the option that reads them.
run -x -l pinyin "你好"
expect "-l pinyin 你好" 1 "Chinese characters are read with -l zh"
[ -z "$out" ] || bad "-l pinyin 你好: something was read: $out"
# ü is pinyin's own letter: lü4 reads as lv4 (the demo sends it so).
run -l pinyin -o lu.wav "lü4 se4."
expect "-l pinyin lü4" 0
run -l pinyin -o lv.wav "lv4 se4."
same lu.wav lv.wav || bad "-l pinyin: lü4 is not read as lv4"
# Tone marks in a Chinese text are read as letters: said.
run -o marks.wav "nǐ hǎo"
expect "tone marks without -l pinyin" 0 "warning: the text: pinyin with tone marks (at byte 1) is read as English letters: -l pinyin"

# Phonetic notation longer than the engine reads at once (a token of more
# than 100 characters, read in pieces) is kept whole wherever the read
# limit falls: five groups of 153 characters, each read as notation.
group='`[+.'
for k in 1 2 3 4 5 6; do group="${group}ren3.lu:1.lue2.a.a.a.a2."; done
group="${group}ren3]"
run -x -l pinyin "$group $group $group $group $group"
expect "-l pinyin, five long notation groups" 0
[ "$(grep -o 'ren3\.lu:1\.lue2\.a\.a\.a\.a2\.ren3\.lu:1\.lue2\.a\.a\.a\.a2\.ren3\.lu:1\.lue2\.a\.a\.a\.a2\.ren3\.lu:1\.lue2\.a\.a\.a\.a2\.ren3\.lu:1\.lue2\.a\.a\.a\.a2\.ren3\.lu:1\.lue2\.a\.a\.a\.a2\.ren3\]' <<<"$out" | wc -l)" = 5 ] ||
  bad "five long notation groups: not each kept whole: $out"

# No sound device and no emulation: a sentence that says so.
if [ ! -e /dev/dsp ] && [ ! -e /dev/dsp1 ] && [ ! -e /dev/dsp2 ]; then
  env -u ULX_AUDIO_EMULATION "$program" 你好 >"$work/out" 2>"$work/err"
  rc=$?
  err="$(cat "$work/err")"
  expect "no device" 1 "there is no sound device.*-o FILE.*ULX_AUDIO_EMULATION"
fi

run --help
expect "--help" 0
grep -q -- "--sample-rate" <<<"$out" || bad "--help: no usage on standard output: $out"
run --version
expect "--version" 0
grep -q "6\.7\.4\.1" <<<"$out" || bad "--version: $out"

for rate in 8000 11025 22050; do
  run --sample-rate "$rate" -o "r$rate.wav" 你好
  expect "--sample-rate $rate" 0
  [ "$(soxi -r "r$rate.wav")" = "$rate" ] || bad "--sample-rate $rate gave $(soxi -r "r$rate.wav")"
done

# The text from a file and from standard input.
printf '%s\n' "$text" >t.txt
run -f t.txt -o f.wav
expect "-f t.txt" 0
same a.wav f.wav || bad "-f t.txt speaks otherwise than the argument"
# A text that cannot be read (a folder) is an error, not an empty text.
mkdir textdir
run -f textdir -o d.wav
expect "-f folder" 1 "^ulxspeak: textdir: Is a directory$"
[ -e d.wav ] && bad "-f folder: d.wav was written"
"$program" -f - -o s.wav <t.txt 2>"$work/err"
rc=$?
expect "-f -" 0
same a.wav s.wav || bad "-f - speaks otherwise than the argument"

# Text files in the forms users have: each read as its UTF-8 form, or
# refused with one line naming what it is and the option that reads it;
# a byte that is no character, or a NUL, is named on standard error.
zh="你好，世界。今天天气很好。"
printf '%s\n%s\n' "你好，世界。" "今天天气很好。" >lf.txt
printf '%s\r\n%s\r\n' "你好，世界。" "今天天气很好。" >crlf.txt
printf '\xef\xbb\xbf' >mark8.txt && cat lf.txt >>mark8.txt
printf '\xff\xfe' >mark16le.txt && iconv -f UTF-8 -t UTF-16LE lf.txt >>mark16le.txt
printf '\xfe\xff' >mark16be.txt && iconv -f UTF-8 -t UTF-16BE lf.txt >>mark16be.txt
iconv -f UTF-8 -t UTF-16LE lf.txt >le.txt
iconv -f UTF-8 -t UTF-16BE lf.txt >be.txt
printf '%s' "$zh" | iconv -f UTF-8 -t UTF-16LE >le_chinese_only.txt
printf 'Good morning.\n' >en.txt
printf 'Good morning.\n' | iconv -f UTF-8 -t UTF-16LE >en_le.txt
printf '%s' "$zh" | iconv -f UTF-8 -t GB18030 >gb.txt
printf '你好\xff世界' >invalid.txt
printf '\xff\xfeA' >ff_fe_a.txt
# Old 5- and 6-byte forms are bad UTF-8, not UTF-16; a text cut inside
# its last character is UTF-8 with that character named.
printf '你好\xf8\x88\x80\x80\x80世界\xfc\x84\x80\x80\x80\x80' >five_six.txt
printf '你好世界\xe4\xbd' >cut.txt
printf '<speak>你好\0世界</speak>' >nul.ssml
phonemes() {  # phonemes FILE [OPTION...]: -x of the file, standard error must stay empty
  local file="$1"
  shift
  run -x "$@" -f "$file"
  expect "-x -f $file $*" 0
  [ -z "$err" ] || bad "-f $file $*: $err"
  printf '%s' "$out"
}
zh_ref="$(phonemes lf.txt)"
en_ref="$(phonemes en.txt)"
grep -q "ni3.hao3.*jin1.tian1" <<<"$zh_ref" || bad "lf.txt: $zh_ref"
while read -r file ref; do
  [ "$(phonemes "$file")" = "${!ref}" ] || bad "$file is not read as its UTF-8 text: $out"
done <<'TABLE'
crlf.txt zh_ref
mark8.txt zh_ref
mark16le.txt zh_ref
mark16be.txt zh_ref
le.txt zh_ref
be.txt zh_ref
le_chinese_only.txt zh_ref
en_le.txt en_ref
TABLE
run -x -f gb.txt
expect "GB18030" 1 "^ulxspeak: gb.txt: the text is GB18030, not UTF-8: -l 6.0.0 reads it$"
[ -z "$out" ] || bad "GB18030: something was read: $out"
[ "$(phonemes gb.txt -l 6.0.0)" = "$(phonemes lf.txt -l 6.0.8)" ] || bad "-l 6.0.0 misreads GB18030"
# Code set 0 takes GB18030: Unicode text there is refused, or named.
for file in mark16le.txt be.txt mark8.txt; do
  run -x -l 6.0.0 -f "$file"
  expect "-l 6.0.0 -f $file" 1 "^ulxspeak: $file: the text is UTF-.*, and code set 0 takes GB18030: -l 6.0 reads it$"
done
run -x -l 6.0.0 -f lf.txt
expect "-l 6.0.0 -f lf.txt" 0 "^ulxspeak: warning: lf.txt: the text reads as UTF-8, and code set 0 takes it as GB18030: -l 6.0 reads UTF-8$"
while IFS='|' read -r file pattern want; do
  run -x -f "$file"
  expect "$file" 0 "$pattern"
  grep -q -- "$want" <<<"$out" || bad "$file: \"$want\" not read: $out"
done <<'TABLE'
invalid.txt|^ulxspeak: warning: invalid.txt: 1 byte is not UTF-8 (the first at byte 6), read as U+FFFD$|hao3.*shi4.jie4
ff_fe_a.txt|^ulxspeak: warning: ff_fe_a.txt: 2 bytes are not UTF-8 (the first at byte 0), read as U+FFFD$|e
five_six.txt|^ulxspeak: warning: five_six.txt: 11 bytes are not UTF-8 (the first at byte 6), read as U+FFFD$|hao3.*shi4.*jie4
cut.txt|^ulxspeak: warning: cut.txt: the text ends inside a character (its last, at byte 12, is cut short), read as U+FFFD$|hao3.*shi4.*jie4
nul.ssml|^ulxspeak: warning: nul.ssml: 1 NUL character (the first at byte 13), read as a blank$|shi4.jie4
TABLE

# A message of this program never shows bytes the library did not give
# (an empty one left its buffer unwritten and made it print stack bytes).
for attempt in $(seq 20); do
  run -p 800 -o a800.wav 你好
  [ "$err" = "ulxspeak: pitch 800: the value is out of range" ] && continue
  bad "-p 800, run $attempt: $err"
  break
done

# Voices by number and by name; the list.
run -v 2 -o v2.wav 你好
expect "-v 2" 0
run -v "Adult Female 1" -o vn.wav 你好
expect "-v name" 0
same v2.wav vn.wav || bad "-v 2 and -v \"Adult Female 1\" differ"
run -o v1.wav 你好
same v1.wav v2.wav && bad "-v 2 sounds like voice 1"
run --voices
expect "--voices" 0
[ "$(wc -l <<<"$out")" = 8 ] || bad "--voices: $out"
grep -q "Adult Female 1" <<<"$out" || bad "--voices: $out"

# Speed and pitch in real-world units, the volume on the voices' scale.
run -r 5000 你好
expect "-r 5000" 1 "speed 5000"
run -a 101 你好
expect "-a 101" 1 "volume 101"
for option in "-p 200" "-a 30" "-a 100" "-r 150"; do
  # shellcheck disable=SC2086
  run $option -o o.wav 你好
  expect "$option" 0
  same o.wav v1.wav && bad "$option changes nothing"
  [ "$option" = "-a 30" ] && cp o.wav quiet.wav
  [ "$option" = "-a 100" ] && cp o.wav loud.wav
done
awk -v q="$(rms quiet.wav)" -v n="$(rms v1.wav)" 'BEGIN { exit !(q < n / 2) }' ||
  bad "-a 30 is not quieter: $(rms quiet.wav) against $(rms v1.wav)"
awk -v l="$(rms loud.wav)" -v n="$(rms v1.wav)" 'BEGIN { exit !(l >= n) }' ||
  bad "-a 100 is quieter than the voice's own: $(rms loud.wav) against $(rms v1.wav)"

# A file type that cannot hold the rate asked for is refused, with the
# reason; nothing is written.
for type in au snd ral rau; do
  run --sample-rate 22050 -o "x.$type" 你好
  expect "--sample-rate 22050 -o x.$type" 2 "$type files hold 8000 or 11025"
  [ -e "x.$type" ] && bad "--sample-rate 22050 -o x.$type wrote a file"
done
run --sample-rate 11025 -o x.au 你好
expect "--sample-rate 11025 -o x.au" 0
[ "$(soxi -r x.au)" = 11025 ] || bad "-o x.au at 11025 gave $(soxi -r x.au)"

# Phoneme text; no sound device needed.
unset ULX_AUDIO_EMULATION
run -x 你好。
export ULX_AUDIO_EMULATION=speed=100
expect "-x" 0
grep -q "ni3" <<<"$out" && grep -q "hao3" <<<"$out" || bad "-x: $out"

# Options after the text are options.
run 你好 -o p.wav
expect "text then -o" 0
[ "$(samples p.wav)" -gt 0 ] || bad "p.wav not written"
run -o p2.wav 你好
same p.wav p2.wav || bad "the option after the text was spoken"

# An empty text gives an empty sound file that reads as one.
"$program" -o empty.wav </dev/null 2>"$work/err"
rc=$?
expect "empty input" 0
[ "$(samples empty.wav)" = 0 ] && soxi -t empty.wav >/dev/null 2>&1 || bad "empty.wav is no empty wav"

# Malformed SSML is spoken with its text kept, and says what it mended;
# well-formed SSML says nothing.
run -o m.wav "<speak><s>你好</p>世界</speak>"
expect "malformed SSML" 0 "warning: SSML: mismatched end tag </p>"
run -o w.wav "<speak><s>你好世界</s></speak>"
expect "well-formed SSML" 0
[ -z "$err" ] || bad "well-formed SSML: $err"
same m.wav w.wav || bad "the malformed SSML lost text"
# The phoneme text says it as the sound file does; well-formed English
# says nothing, in a system that speaks English through its Chinese engine.
run -x "<speak><s>你好</p>世界</speak>"
expect "malformed SSML, -x" 0 "warning: SSML: mismatched end tag </p>"
run -x '<speak xml:lang="en-US">Hello, how are you?</speak>'
expect "xml:lang=en-US, -x" 0
[ -z "$err" ] || bad "xml:lang=en-US, -x: $err"
run -o e.wav '<speak xml:lang="en-US">Hello, how are you?</speak>'
expect "xml:lang=en-US" 0
[ -z "$err" ] || bad "xml:lang=en-US: $err"

# The pause a paragraph's end writes leaves the year after it a year: a
# few seconds of speech, not the digits taken as the pause's length.
run -o y.wav "<speak><p>第一段</p>2026年开始</speak>"
expect "paragraph then a year" 0
seconds="$(soxi -D y.wav 2>/dev/null || echo 0)"
awk -v d="$seconds" 'BEGIN { exit !(d > 1 && d < 10) }' || bad "paragraph then a year: $seconds s"

# xml:lang naming the language spoken changes nothing, the phoneme text
# (16-bit units of the instance) included.
run -x "<speak>你好</speak>"
plain_phonemes="$out"
run -x "<speak xml:lang=\"zh-CN\">你好</speak>"
expect "xml:lang=zh-CN" 0
[ "$out" = "$plain_phonemes" ] || bad "xml:lang=zh-CN: $out, not $plain_phonemes"

if [ "$failures" != 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "all ulxspeak cases passed"
