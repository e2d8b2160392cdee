#!/bin/sh
# linesim-batch.exe once under Wine: seed 12345's first experiment as the window shows it,
# in CSV records ended by CR LF (the console program writes its bytes untranslated); and its
# help, asked for the Windows way, naming the Windows way of setting the seed.
#   batch_test.sh WINE.sh linesim-batch.exe
set -u
out=$("$1" "$2" --seed 12345 --format csv) || { echo "linesim-batch.exe ended with status $?"; exit 1; }
printf '%s\n' "$out" | od -c | grep -q '\\r  \\n' || { echo "no CR LF record ends"; exit 1; }
line=$(printf '%s\n' "$out" | tr -d '\r' | grep '^12345,1,shown,')
if [ "$line" != "12345,1,shown,,4.0,7.5,0.8,91.7,49.2,94.6,99.2" ]; then
  printf 'linesim-batch.exe printed:\n%s\n' "$out"
  exit 1
fi
echo "ok: $line"
help=$("$1" "$2" '/?') || { echo "linesim-batch.exe /? ended with status $?"; exit 1; }
printf '%s\n' "$help" | grep -q 'set LINESIM_SEED=N' || { printf 'the help has no set LINESIM_SEED=N:\n%s\n' "$help"; exit 1; }
echo "ok: /? names set LINESIM_SEED=N"
