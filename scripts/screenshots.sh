#!/usr/bin/env bash
# Makes the README's screenshots: the program under a virtual X server on the
# data generator's shop, the main window after login and the till.
#   scripts/screenshots.sh [build-dir]   → docs/main-window.png, docs/till.png
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${1:-$SOURCE_DIR/build}" && pwd)

need=()
for tool in xvfb-run:xvfb xdotool:xdotool import:imagemagick openbox:openbox; do
  command -v "${tool%%:*}" > /dev/null || need+=("${tool##*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  bash "$SOURCE_DIR/scripts/install-deps.sh" "${need[@]}"
fi

shop=$(mktemp -d)
trap 'rm -rf "$shop"' EXIT
"$BUILD_DIR/bench/chengji_datagen" --data-dir "$shop" --members 2000 --sales 30000 > /dev/null

export BUILD_DIR SOURCE_DIR shop
xvfb-run -a -s "-screen 0 1366x800x24" bash -c '
  set -e
  openbox > /dev/null 2>&1 &
  sleep 1
  "$BUILD_DIR/src/chengji" --data-dir "$shop" --print-pdf > /dev/null 2>&1 &
  app=$!
  for i in $(seq 1 50); do xdotool search --name "登录" > /dev/null 2>&1 && break; sleep 0.2; done
  sleep 1
  xdotool windowactivate --sync "$(xdotool search --name "登录" | head -1)"
  # The password box: the generator'"'"'s administrator is 管理员 / 12345678.
  xdotool key Tab; xdotool key ctrl+a BackSpace
  xdotool type --delay 40 12345678
  xdotool key Return; sleep 0.5; xdotool key Return
  sleep 3
  # The login reminders, one box each.
  for i in 1 2 3 4; do xdotool key Return; sleep 0.7; done
  import -window root "$SOURCE_DIR/docs/main-window.png"
  # 资料录入 → 会员购物情况登录: the till.
  xdotool key alt+d; sleep 0.5
  xdotool key Down Down Down Down Down Return
  sleep 3
  import -window root "$SOURCE_DIR/docs/till.png"
  kill $app
'
echo "written: docs/main-window.png docs/till.png"
