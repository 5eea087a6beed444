#!/usr/bin/env bash
# Plays Tarvo on this machine: installs what is missing, builds the program, and starts the test
# game server with computer seats, the lobby double and the client in a window. Without a display
# it shows the game under Xvfb and saves a screenshot taken with the game's own screenshot button.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
usage: ./scripts/run.sh [--seats 2|3|4] [--computers N] [--watch] [--xvfb] [--scene]
  --seats N      seats at the table (default 2): you play the first, the computer the others
  --computers N  seats the computer plays (default all but yours); each other seat opens a
                 window of its own, for more people at this display
  --watch        watch the computer play every seat, game after game
  --xvfb         show the game under Xvfb and save a screenshot, as without a display
  --scene        the window on the scene look: its game area shows the framework's scene
                 (animated, F5 to F7 change it) instead of the board
EOF
}

seats=2 computers= watch=0 xvfb=0 scene=0
while [ $# -gt 0 ]; do
  case $1 in
    --seats) seats=${2:-}; shift 2 || true ;;
    --computers) computers=${2:-}; shift 2 || true ;;
    --watch) watch=1; shift ;;
    --xvfb) xvfb=1; shift ;;
    --scene) scene=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
[[ $seats =~ ^[234]$ ]] || { echo "run.sh: --seats takes 2, 3 or 4" >&2; exit 2; }
: "${computers:=$((seats - 1))}"
[[ $computers =~ ^[0-9]+$ ]] && [ "$computers" -lt "$seats" ] ||
  { echo "run.sh: --computers takes 0 to $((seats - 1)) with $seats seats" >&2; exit 2; }

./scripts/install-deps.sh
if [ "$xvfb" = 0 ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "No display here: showing the game under Xvfb; to play, run ./scripts/run.sh in a desktop session (DISPLAY set)."
    xvfb=1
  elif ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "The display $DISPLAY does not answer: showing the game under Xvfb; to play, run ./scripts/run.sh where DISPLAY names a display that answers."
    xvfb=1
  fi
fi
# Under Xvfb nobody can play a seat: the computer plays them all and the window watches.
[ "$xvfb" = 1 ] && watch=1
[ "$watch" = 1 ] && computers=$seats
# A build of its own: the tests' build under build/ is sanitized, and switching one build between
# the two would rebuild everything each time. A person sees one line that says what is being built
# and how far it got; the compiler's words go to the build's log, whose end is shown if it fails.
mkdir -p build/run
build_log=$PWD/build/run/build.log
# progress: reads ninja's "[n/m] what" lines and keeps one line on a terminal up to date.
progress() {
  local line done total what cols
  cols=$(tput cols 2>/dev/null || echo 80)
  while IFS= read -r line; do
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]] || continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]} what=${BASH_REMATCH[3]}
    case $what in
      Building*object*) what=${what#* object }; what="compiling ${what%%/CMakeFiles/*}" ;;
      Linking*) what="linking ${what##*/}" ;;
    esac
    line="Tarvo: building $done/$total ($((100 * done / total))%) $what"
    [ -t 1 ] && printf '\r\033[K%s' "${line:0:cols-1}"
  done
  [ -t 1 ] && printf '\r\033[K'
  return 0
}
build() {
  echo "Tarvo: building the program in build/run (log: $build_log)"
  cmake -S . -B build/run -G Ninja -DTARVO_SANITIZE=OFF -DTARVO_TESTS=OFF >"$build_log" 2>&1 &&
    cmake --build build/run -j "$(nproc)" 2>&1 | tee -a "$build_log" | progress
}
if ! build; then
  echo "run.sh: the build failed; the end of its log ($build_log):" >&2
  tail -n 30 "$build_log" >&2
  exit 1
fi

root=$PWD
install=$root/build/run/Tarvo
tools=$root/build/run/tools
session=$root/build/run/session  # this run's logs (and its home under Xvfb), kept for a look afterwards
rm -rf "$session"
mkdir -p "$session"

# Everything started here is stopped when the script ends, however it ends, newest first, each
# gone before the next (the client before its X server).
started=()
# A client is the lobby double's child, not ours: once ended it may linger as a zombie.
alive() { local state; state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]; }
stop_all() {
  local i pid tries
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    kill "$pid" 2>/dev/null || continue
    for ((tries = 0; tries < 10; tries++)); do alive "$pid" || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# wait_for WHAT SECONDS COMMAND...: runs COMMAND until it succeeds; after SECONDS, or when a
# process started here has ended, says what it waited for and fails. As `wait_for -q`, a time-out
# fails without a word (the caller goes on), but an ended process still ends the script.
wait_for() {
  local quiet=0 what limit deadline pid
  [ "$1" = -q ] && { quiet=1; shift; }
  what=$1 limit=$2
  shift 2
  deadline=$((SECONDS + limit))
  until "$@"; do
    for pid in "${started[@]}"; do
      alive "$pid" || { echo "run.sh: process $pid ended while waiting for $what (logs: $session)" >&2; exit 1; }
    done
    if [ "$SECONDS" -ge "$deadline" ]; then
      [ "$quiet" = 1 ] || echo "run.sh: gave up after ${limit} s waiting for $what (logs: $session)" >&2
      return 1
    fi
    sleep 0.1
  done
}

# The game server: its port is on its first line.
"$tools/tarvo-testserver" "$seats" "$computers" >"$session/server.log" 2>&1 &
started+=($!)
server_port() { port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$session/server.log"); [ -n "$port" ]; }
wait_for "the test server to listen" 10 server_port
chat_port=$(sed -n 's/^chat server at 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$session/server.log")
register_port=$(sed -n 's/^register server at 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$session/server.log")

if [ "$xvfb" = 1 ]; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$session/display" 2>"$session/xvfb.log" &
  started+=($!)
  wait_for "Xvfb to open a display" 10 test -s "$session/display"
  export DISPLAY=:$(cat "$session/display")
  # A home of its own, whose settings put the game's screenshots where this script finds them.
  export TARVO_HOME=$session/home
  shots=$root/build/run/screenshots
  mkdir -p "$TARVO_HOME" "$shots"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tessarwind\\Game\\Tarvo\\Settings]\r\n"ScrnShotPath"="C:%s"\r\n' \
    "${shots//\//\\\\}" >"$TARVO_HOME/registry.reg"
fi
# The scene look is chosen as the platform chooses a look: the shared folder the profile names
# holds the skin list that points at it. A home of its own keeps a person's profile as it was.
if [ "$scene" = 1 ]; then
  export TARVO_HOME=${TARVO_HOME:-$session/home}
  mkdir -p "$TARVO_HOME"
  [ -s "$TARVO_HOME/registry.reg" ] || printf 'Windows Registry Editor Version 5.00\r\n' >"$TARVO_HOME/registry.reg"
  share="C:$root/build/run/share-scene"
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Tessarwind\\Game\\Share]\r\n"Path"="%s"\r\n' \
    "${share//\//\\\\}" >>"$TARVO_HOME/registry.reg"
fi

# start_client N SEAT [HOME]: the lobby double hands seat SEAT (1-4 plays, 5-8 watches 1-4) to
# client N, player N; a client but the first keeps its settings in HOME. Sets client_pid.
nicks=(玩家一 玩家二 玩家三 玩家四)
start_client() {
  local n=$1 seat=$2 home=${3:-${TARVO_HOME:-}}
  # From the install folder, as the lobby starts it: the game writes its own files beside it.
  (if [ -n "$home" ]; then export TARVO_HOME=$home; fi
   cd "$install"
   exec "$tools/tarvo-lobby" --seat "$seat" --user "Player$n" --nick "${nicks[n - 1]}" \
     --server "127.0.0.1:$port" ${chat_port:+--chat "127.0.0.1:$chat_port"} \
     ${register_port:+--register "127.0.0.1:$register_port"} --log "$session/lobby$n.log" "$install/Tarvo" >"$session/client$n.log" 2>&1) &
  started+=($!)
  lobby_pid=$!
  client_started() { client_pid=$(sed -n 's/^started \([0-9]*\)$/\1/p' "$session/lobby$n.log" 2>/dev/null); [ -n "$client_pid" ]; }
  wait_for "the lobby double to start client $n" 10 client_started
  started+=("$client_pid")
}

# A run log left by an earlier run must not pass for this one's.
[ "$xvfb" = 1 ] && rm -f "$install/tarvo.log"

# The game seats in seat order (1-based): two players sit opposite each other.
case $seats in 2) order=(1 3) ;; 3) order=(1 2 3) ;; 4) order=(1 2 3 4) ;; esac
if [ "$watch" = 1 ]; then
  start_client 1 5
  first_lobby=$lobby_pid
  if [ "$xvfb" = 1 ]; then
    echo "Tarvo: watching the computer play $seats seats under Xvfb (display :$(cat "$session/display"))"
  else
    echo "Tarvo: watching the computer play $seats seats, game after game; close the window to end."
  fi
else
  start_client 1 "${order[0]}"
  first_lobby=$lobby_pid
  for ((k = 1; k < seats - computers; k++)); do
    start_client $((k + 1)) "${order[k]}" "$session/home$((k + 1))"
  done
  people=$((seats - computers))
  if [ "$people" = 1 ]; then
    echo "Tarvo: you play seat ${order[0]} against $computers computer seat(s); close the window to end."
  else
    echo "Tarvo: seats ${order[*]:0:people} are played at this display, a window each, against $computers computer seat(s); close the first window to end."
  fi
fi

if [ "$xvfb" = 0 ]; then
  code=0
  wait "$first_lobby" || code=$?
  if [ "$code" != 0 ]; then
    echo "run.sh: the game ended with code $code; its last words ($session/client1.log):" >&2
    tail -n 5 "$session/client1.log" >&2
  fi
  exit "$code"
fi

# Under Xvfb: once the board is drawn and the computer has made some moves (or the scene has run
# a while), a click on the caption's screenshot button, as a person would make it.
game_window() { window=$(xdotool search --onlyvisible --pid "$client_pid" 2>/dev/null | head -n 1); [ -n "$window" ]; }
if [ "$scene" = 1 ]; then
  wait_for "the game window on display $DISPLAY" 60 game_window
  echo "Tarvo: the scene is shown; letting it run a while"
  sleep 5
else
  board_drawn() { grep -aqF '[CUpView] board painted' "$install/tarvo.log" 2>/dev/null; }
  wait_for "the game to draw its board (its run log $install/tarvo.log)" 60 board_drawn
  echo "Tarvo: the board is drawn; letting the computer play a few moves"
  sleep 5
fi
# The button's place in the layout file: "btnN=photo,ANCHOR,(left,top,right,bottom)", anchored at
# the window's top left (lt) or top right (rt) corner.
anchor=
IFS=, read -r anchor left top right bottom < <(sed -n 's/^btn[0-9]*=photo,\([a-z]*\),(\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3,\4,\5/p' "$install/tarvo_bk.bgd") || true
case $anchor in
  lt|rt) ;;
  *) echo "run.sh: no screenshot button at the top of $install/tarvo_bk.bgd" >&2; exit 1 ;;
esac
click_photo() {
  wait_for "the game window on display $DISPLAY" 10 game_window
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local x=$(((left + right) / 2))
  [ "$anchor" = rt ] && x=$((WIDTH - x))
  xdotool mousemove --window "$window" "$x" $(((top + bottom) / 2)) click 1
}
# Saved whole: a JPEG starts with the bytes FF D8 and ends with FF D9.
jpeg_whole() { [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = ffd8 ] && [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = ffd9 ]; }
shot_saved() {
  shot=$(find "$shots" -name '*.jpg' -newer "$session/display" | head -n 1)
  [ -n "$shot" ] && jpeg_whole "$shot"
}
# The game's boxes (a game starts, a seat goes out) are modal for some seconds, and a click on the
# frame while one is open does nothing: a click that saved nothing is made again a little later.
for ((clicks = 1; ; clicks++)); do
  click_photo
  wait_for -q "the game to save its screenshot" 3 shot_saved && break
  if [ "$clicks" -ge 15 ]; then
    echo "run.sh: gave up after $clicks clicks on the screenshot button: the game saved nothing in $shots (logs: $session)" >&2
    exit 1
  fi
  echo "Tarvo: no screenshot after click $clicks (a box of the game may be open); clicking again"
done
echo "Tarvo: screenshot of the game: $shot"
