#!/bin/sh
# linesim-batch.exe under Wine: its table, CSV and JSON written to a file with lines ended as
# in Windows' text files, CR LF (the CSV's own CR LF not doubled); seed 12345's first
# experiment as the window shows it; and its help, asked for the Windows way, naming the
# Windows way of setting the seed.
#   batch_test.sh WINE.sh linesim-batch.exe
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for format in table csv json; do
  "$1" "$2" --seed 12345 --runs 3 --minutes 600 --per-run --format "$format" >"$dir/$format" ||
    { echo "linesim-batch.exe --format $format ended with status $?"; exit 1; }
  lines=$(wc -l <"$dir/$format")
  crlf=$(grep -c "$(printf '\r')\$" "$dir/$format")
  # A CR before the CR LF, or a CR anywhere else, shows as a CR left after taking the ends off.
  strays=$(sed 's/\r$//' "$dir/$format" | tr -cd '\r' | wc -c)
  if [ "$lines" -lt 2 ] || [ "$crlf" -ne "$lines" ] || [ "$strays" -ne 0 ]; then
    echo "--format $format: $lines lines, $crlf of them ended by CR LF, $strays other CRs"
    od -c "$dir/$format" | head -20
    exit 1
  fi
  echo "ok: --format $format, $lines lines, each ended by CR LF"
done
out=$("$1" "$2" --seed 12345 --format csv) || { echo "linesim-batch.exe ended with status $?"; exit 1; }
line=$(printf '%s\n' "$out" | tr -d '\r' | grep '^12345,1,shown,')
if [ "$line" != "12345,1,shown,,4.0,7.5,0.8,91.7,49.2,94.6,99.2" ]; then
  printf 'linesim-batch.exe printed:\n%s\n' "$out"
  exit 1
fi
echo "ok: $line"
help=$(LINESIM_WINE_LOCALE=en_US.UTF-8 "$1" "$2" '/?') || { echo "linesim-batch.exe /? ended with status $?"; exit 1; }
printf '%s\n' "$help" | grep -q 'set LINESIM_SEED=N' || { printf 'the help has no set LINESIM_SEED=N:\n%s\n' "$help"; exit 1; }
echo "ok: /? names set LINESIM_SEED=N"
# In the user's language, which Wine takes from the locale's variables: Russian for Russian,
# English for any other; the CSV the same bytes in all.
for want in 'ru_RU.UTF-8=linesim-batch: --seed="x" не годится как зерно: нужно целое число от 0 до 65535' \
            'en_US.UTF-8=linesim-batch: --seed="x" is not a seed: give a whole number from 0 to 65535' \
            'de_DE.UTF-8=linesim-batch: --seed="x" is not a seed: give a whole number from 0 to 65535'; do
  locale=${want%%=*} line=${want#*=}
  got=$(LINESIM_WINE_LOCALE=$locale "$1" "$2" --seed x 2>&1 >/dev/null | tr -d '\r')
  [ "$got" = "$line" ] || { printf 'with %s: %s\n' "$locale" "$got"; exit 1; }
  echo "ok: with $locale: $got"
done
help=$(LINESIM_WINE_LOCALE=ru_RU.UTF-8 "$1" "$2" '/?' | tr -d '\r')
printf '%s\n' "$help" | grep -q '^Вызов: linesim-batch \[параметры\]$' &&
  printf '%s\n' "$help" | grep -q 'set LINESIM_SEED=N      (в PowerShell: $env:LINESIM_SEED=N)' ||
  { printf 'the Russian help:\n%s\n' "$help"; exit 1; }
echo "ok: /? in Russian, with the Windows way of setting the seed"
russian=$(LINESIM_WINE_LOCALE=ru_RU.UTF-8 "$1" "$2" --seed 12345 --runs 3 --minutes 600 --format csv | md5sum)
english=$(LINESIM_WINE_LOCALE=en_US.UTF-8 "$1" "$2" --seed 12345 --runs 3 --minutes 600 --format csv | md5sum)
[ "$russian" = "$english" ] || { echo "the CSV differs from one language to the other"; exit 1; }
echo "ok: the CSV is the same in Russian and English"
