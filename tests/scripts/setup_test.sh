#!/usr/bin/env bash
# scripts/setup.sh with apt-get, dpkg-query and id played by stubs: for each purpose, the
# commands it prints for a user who is not root are the ones it runs as root, and both name
# only the packages that are missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT

# Installed: what STUB_INSTALLED names. id -u says STUB_UID. apt-get writes its command line.
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
for p in $STUB_INSTALLED; do [ "${!#}" = "$p" ] && { echo 'install ok installed'; exit 0; }; done
exit 1
STUB
cat >"$stubs/id" <<'STUB'
#!/usr/bin/env bash
echo "$STUB_UID"
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STUB_LOG"
STUB
chmod +x "$stubs"/*
export PATH="$stubs:$PATH"

failures=0
for purpose in run web windows test; do
  for installed in "" "cmake pkg-config"; do
    export STUB_INSTALLED="$installed" STUB_LOG="$stubs/log"
    : >"$STUB_LOG"
    # As a user: the commands after "sudo", one a line.
    if STUB_UID=1000 bash "$root/scripts/setup.sh" "$purpose" 2>"$stubs/err" >/dev/null; then
      echo "FAIL $purpose: a user without the packages was not stopped"; failures=$((failures + 1))
    fi
    printed="$(sed -n 's/^  sudo //p' "$stubs/err" | sed 's/ && sudo /\n/g')"
    # As root: the commands run.
    STUB_UID=0 bash "$root/scripts/setup.sh" "$purpose" >/dev/null
    ran="$(cat "$STUB_LOG")"
    if [ -z "$ran" ] || [ "$printed" != "$ran" ]; then
      echo "FAIL $purpose (installed: ${installed:-none}): printed"
      echo "$printed"
      echo "but ran as root"
      echo "$ran"
      failures=$((failures + 1))
    fi
    for p in $installed; do
      if grep -qw -- "$p" <<<"$ran"; then
        echo "FAIL $purpose: $p is installed but named"; failures=$((failures + 1))
      fi
    done
  done
done
[ "$failures" -eq 0 ] && echo "setup.sh: the same commands for root and for a user, for every purpose"
exit "$((failures > 0))"
