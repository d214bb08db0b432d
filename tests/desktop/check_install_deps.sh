#!/usr/bin/env bash
# check_install_deps.sh SCRIPT OUT
# scripts/install-deps.sh (which play.sh runs on every start) asks dpkg
# first: with everything installed it calls neither apt-get nor sudo; with
# one package missing it installs that one alone, waiting for the apt lock
# rather than failing at once. dpkg, apt-get and sudo are stand-ins that
# write down how they were called.
set -uo pipefail
script=$1 out=$2
rm -rf "$out" && mkdir -p "$out/bin"
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$out/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
# -W -f=FORMAT PACKAGE...: each one installed but $MISSING.
shift 2
for p in "$@"; do
  [ "$p" = "${MISSING:-}" ] && { echo "dpkg-query: no packages found matching $p" >&2; continue; }
  echo "$p ii "
done
STUB
for tool in apt-get sudo; do
  cat >"$out/bin/$tool" <<STUB
#!/usr/bin/env bash
echo "$tool \$*" >>"$out/calls"
[ "$tool" = sudo ] && exec "\$@"
exit 0
STUB
done
chmod +x "$out"/bin/*

run() { PATH="$out/bin:$PATH" MISSING="$1" bash "$script" "${@:2}" >"$out/log" 2>&1; }

for flag in "" --generator --web; do
  rm -f "$out/calls"
  run "" $flag || fail "install-deps.sh $flag with everything installed failed: $(cat "$out/log")"
  [ ! -e "$out/calls" ] || fail "install-deps.sh $flag called $(cat "$out/calls") with nothing missing"
done

rm -f "$out/calls"
run libsdl2-ttf-dev || fail "install-deps.sh with a package missing failed: $(cat "$out/log")"
grep -q "apt-get .*DPkg::Lock::Timeout=[1-9].* update" "$out/calls" ||
  fail "no apt-get update that waits for the lock: $(cat "$out/calls")"
install=$(grep "apt-get .* install " "$out/calls") || fail "no apt-get install: $(cat "$out/calls")"
case $install in
  *DPkg::Lock::Timeout=[1-9]*) ;;
  *) fail "apt-get install does not wait for the lock: $install" ;;
esac
[ "${install##* install -y -qq --no-install-recommends }" = libsdl2-ttf-dev ] ||
  fail "apt-get installs more than the missing package: $install"
echo "install-deps checks passed"
