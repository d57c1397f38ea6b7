#!/usr/bin/env bash
# End to end, the real program under Xvfb with the scripted user, on demo machines that
# other users of the PC have been at:
#   1. a local user replaced Log.txt by a link to a root-only file and Setting.ini by a FIFO;
#   2. Setting.ini is read-only, so the new driver cannot be stored;
#   3. the program runs as a user who is not root, elevated through a pkexec that, as the
#      real one does, clears the environment.
# Needs the test database (scripts/test starts it) and root (to be the other users).
set -euo pipefail
[ -n "${BREVARK_TEST_DATABASE:-}" ] || { echo "no test database"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "needs root to act as other users"; exit 77; }
source_dir=$1
build_dir=$(cd "$2" && pwd)
cd "$source_dir"
. scripts/lib/xvfb.sh
. scripts/lib/scripted_user.sh
. scripts/lib/log_checks.sh
work=$(mktemp -d)
chmod 755 "$work"
trap 'stop_display; rm -rf "$work"' EXIT
start_display
export QT_LOGGING_RULES="brevark.window.info=true"

failures=0
fail() { echo "FAILED ($scenario): $*"; failures=$((failures + 1)); }
fresh_machine() {
  machine="$work/$1/machine"
  scripts/make-demo-machine "$machine" "$build_dir" >/dev/null
  export BREVARK_MACHINE="$machine"
  log="$machine/drives/c/ProgramData/TARNIK/Brevark/Log.txt"
  settings="$machine/drives/c/ProgramData/TARNIK/Linkwright/Setting.ini"
}
# run PROGRAM NAME: the scripted user's run; what the window said lands in $work/NAME.trace.
run() {
  SCRIPTED_TRACE="$work/$2.trace" bash -c '. scripts/lib/xvfb.sh; . scripts/lib/scripted_user.sh; scripted_run "$1" "$2"' \
    run "$1" "$work/$2/pictures" >"$work/$2.out" 2>"$work/$2.trace" || fail "the run did not end: $(sed -n '/hung/p' "$work/$2.trace") $(cat "$work/$2.out")"
}
said() { grep -qF -- "$1" "$work/$scenario.trace"; }
completed="message: 2022年11月 Windows Update への対策が完了しました。"
not_completed="message: 2022年11月 Windows Update への対策が完了できませんでした。"

scenario=planted
fresh_machine $scenario
private="$work/private"
mkdir -m 700 "$private"
printf 'root only\n' >"$private/secret"
chmod 600 "$private/secret"
mkdir -p "$(dirname "$log")"
chmod 777 "$(dirname "$log")" "$(dirname "$settings")"
ln -s "$private/secret" "$log"
rm "$settings"
mkfifo -m 666 "$settings"
run "$build_dir/bin/brevark" $scenario
[ "$(cat "$private/secret")" = "root only" ] || fail "the log was written through the link"
[ -p "$settings" ] || fail "Setting.ini is no longer the FIFO"
[ -z "$(ls "$machine/drives/c/ProgramData/TARNIK/BrevarkBackup" 2>/dev/null)" ] || fail "a backup was made of the FIFO"
said "$not_completed" || fail "the closing message is not the failure's"

scenario=read-only
fresh_machine $scenario
chmod 444 "$settings"
before=$(cat "$settings")
run "$build_dir/bin/brevark" $scenario
expect_line $'\t接続設定更新 失敗[-3131]'
said "$not_completed" || fail "the closing message is not the failure's"
said "status: すべての製品で対策済みです。" && fail "the status line says every product is done"
[ "$(cat "$settings")" = "$before" ] || fail "the read-only Setting.ini was changed"

scenario=not-root
fresh_machine $scenario
chown -R nobody "$machine"
mkdir -p "$work/fakebin"
cat >"$work/fakebin/pkexec" <<'PKEXEC'
#!/bin/sh
# As pkexec treats the environment: the elevated program starts with almost none of it.
exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"
PKEXEC
chmod 755 "$work/fakebin/pkexec"
cat >"$work/as-nobody" <<NOBODY
#!/bin/sh
# The program as the user nobody, in the same process, so the scripted user finds its window.
exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$work" PATH="$work/fakebin:\$PATH" "$build_dir/bin/brevark"
NOBODY
chmod 755 "$work/as-nobody"
run "$work/as-nobody" $scenario
expect_line $'\tレジストリ設定 成功'
grep -q '"InstalledVersion"="10.0.0.0"' "$machine/registry.reg" || fail "the machine's registry was not repaired"
said "$completed" || fail "the run did not complete"
[ "$(stat -c %U "$machine/registry.reg")" = nobody ] || fail "registry.reg changed hands"

if [ "$failures" -ne 0 ]; then
  for name in planted read-only not-root; do echo "--- $name"; cat "$work/$name.trace" 2>/dev/null; done
  exit 1
fi
echo "3 passed, 0 failed"
