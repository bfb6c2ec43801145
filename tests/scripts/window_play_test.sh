#!/usr/bin/env bash
# The game played by mouse in a real window. The game runs with its embedded local server on a
# fresh data folder, in an X window on an Xvfb server of its own, and is driven from outside the
# process by real pointer events (xdotool, through the X test extension). Where the buttons and
# objects are it reads from the file the game keeps with --screen-points (app/screen_points.h);
# what happened it reads from the server's stored state (sandbox.sqlite), waiting for each step
# with a deadline of its own. The roads, played in the order given:
#   terms    a new player accepts the terms
#   harvest  a ripe field is tapped and its harvest item swiped over every ripe field
#   move     the bench is picked up by a long press, carried to free open land and put down
#   fence    a fence is bought in the shop, carried to free open land and put down
# The first road that fails ends the run (the game may be left waiting on it).
# After the run the game is closed (SIGTERM, which SDL turns into a quit) and every road's result
# is read once more from the stored state. A screenshot of the X screen is kept per step in the
# output folder, with the game's log and the last screen points.
#
#   window_play_test.sh FARM OUTPUT_DIR [ROAD...]      (the roads to play; all by default)
#
# Needs Xvfb, xdotool, xwd, xwdtopnm and pnmtopng, sqlite3 (scripts/install-deps installs them).
# The deadlines allow for the sanitized build, whose frames are slow.
set -euo pipefail
farm=$1
out=$2
shift 2
roads=("$@")
[ ${#roads[@]} -gt 0 ] || roads=(terms harvest move fence)

WIDTH=1280
HEIGHT=720
STARTUP_SECONDS=240  # from the start to the terms window, sanitized and on a loaded machine
STEP_SECONDS=60      # one step: a window opening, a reply stored
# The whole run, below CTest's limit (600 s), so that the run always ends the game and the X
# server itself.
TOTAL_SECONDS=540
# A field counts as ripe this long after its time: the client's clock may lag the server's a little.
RIPE_MARGIN=5

for tool in Xvfb xdotool xwd xwdtopnm pnmtopng sqlite3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/points.txt
work=$(mktemp -d)
xvfb_pid=
game_pid=
# Ends the game's process group and the X server whatever state they are in (either may have
# ended already), and removes the test's folder.
cleanup() {
  set +e
  [ -n "$game_pid" ] && kill -KILL -- "-$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
  [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The game and everything it starts keep to the test's own folders.
mkdir -p "$work"/{home,data,config,cache,state,game}
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
       XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state"
points="$work/points.txt"
db="$work/game/sandbox/sandbox.sqlite"

step=start
fail() {
  echo "FAIL: [$step] $*"
  shot "failed-$step" || true
  [ -f "$points" ] && cp "$points" "$out/points.txt"
  if [ -f "$db" ]; then
    echo "--- the server holds (map objects: key sname x y; goods):"
    query "SELECT key, json_extract(value,'\$.sname'), json_extract(value,'\$.x'), json_extract(value,'\$.y'),
                  json_extract(value,'\$.seed_sname')
           FROM players, json_each(players.state, '\$.data.map.main') WHERE $PLAYER" | sed 's/^/  /' || true
    query "SELECT json_extract(state,'\$.sklad.items') FROM players WHERE $PLAYER" | sed 's/^/  /' || true
  else
    echo "--- the server has stored nothing yet"
  fi
  if [ -f "$points" ]; then
    echo "--- what the game shows (placing, enabled buttons):"
    grep -E '^(frame|placing) ' "$points" | sed 's/^/  /'
    awk '$1 == "ui" && $7 == 1 { print "  " $2 " at " $3 "," $4 }' "$points" | head -40
  fi
  echo "--- the game's log (last lines; all of it in $out/game.log):"
  tail -25 "$out/game.log" 2>/dev/null | sed 's/^/  /'
  exit 1
}

# --- the X server -----------------------------------------------------------------------------
# -displayfd: the server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${WIDTH}x${HEIGHT}x24" -nolisten tcp -noreset \
  3>"$work/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 30))
until grep -q '^[0-9]' "$work/display" 2>/dev/null; do
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$out/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
  [ $SECONDS -lt $deadline ] || { echo "FAIL: Xvfb gave no display within 30 s"; exit 1; }
  sleep 0.05
done
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY

shot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png" 2>/dev/null
}

# --- the server's stored state -------------------------------------------------------------------
# The player is the one record that is not the built-in neighbour.
PLAYER="uid <> 'Sam'"
query() { sqlite3 -readonly -cmd ".timeout 5000" "$db" "$1" 2>/dev/null; }

# wait_until SECONDS WHAT COMMAND...: runs the command until it succeeds; fails with WHAT after
# the deadline.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for: $what"
    [ $SECONDS -lt $deadline ] || fail "not within $seconds s: $what"
    [ $SECONDS -lt $TOTAL_SECONDS ] || fail "the run took more than $TOTAL_SECONDS s; waiting for: $what"
    sleep 0.1
  done
}

# --- the screen points -----------------------------------------------------------------------------
frame() {
  local n
  n=$(awk '$1 == "frame" { print $2 }' "$points" 2>/dev/null)
  echo "${n:-0}"
}
frame_at_least() { [ "$(frame)" -ge "$1" ]; }
# Waits until the game has run `n` more frames (and rewritten the points), so that what was sent
# before has been taken.
frames() {
  local n=${1:-2} now
  now=$(frame)
  wait_until "$STEP_SECONDS" "$n frames of the game" frame_at_least $((now + n))
}
# The centre of the enabled element whose path ends with $1 (the first one), as "x y".
element() { awk -v s="$1" '$1 == "ui" && $7 == 1 && substr($2, length($2) - length(s) + 1) == s { print $3, $4; exit }' "$points" 2>/dev/null; }
# The centre of the enabled element that shows the picture $1.
element_by_picture() {
  awk -v s="$1" '$1 == "ui" && $7 == 1 && index("," $8 ",", "," s ",") { print $3, $4; exit }' "$points" 2>/dev/null
}
has_element() { [ -n "$(element "$1")" ]; }
no_element() { [ -z "$(element "$1")" ]; }
has_picture() { [ -n "$(element_by_picture "$1")" ]; }
# The window point of the centre of a footprint: bottom tile $1,$2, size $3 x $4.
tile_point() {
  awk -v bx="$1" -v by="$2" -v sx="$3" -v sy="$4" '$1 == "grid" {
    i = bx + (sx - 1) / 2; j = by + (sy - 1) / 2
    printf "%d %d\n", $2 + i * $4 + j * $6 + 0.5, $3 + i * $5 + j * $7 + 0.5 }' "$points" 2>/dev/null
}
# The object line of the first placed object whose name id starts with $1.
object() { awk -v s="$1" '$1 == "object" && index($3, s) == 1 { print; exit }' "$points" 2>/dev/null; }
placing() { awk '$1 == "placing" { print; exit }' "$points" 2>/dev/null; }
placing_at() { local p; p=$(placing); [ -n "$p" ] && [ "$(cut -d' ' -f3,4 <<<"$p")" = "$1 $2" ]; }
# Fails unless the window point $2,$3 is on the window; $1 says what is there.
in_view() {
  [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ "$2" -lt "$WIDTH" ] && [ "$3" -lt "$HEIGHT" ] ||
    fail "$1 is out of view, at $2,$3 of the ${WIDTH}x${HEIGHT} window"
}
is_placing() { [ -n "$(placing)" ]; }
not_placing() { [ -z "$(placing)" ]; }

# --- the pointer ---------------------------------------------------------------------------------
# Window points to screen points: the window's place on the X screen.
win_x=0
win_y=0
move() { xdotool mousemove --sync $((win_x + $1)) $((win_y + $2)); }
tap() {
  move "$1" "$2"
  xdotool mousedown 1
  frames 2
  xdotool mouseup 1
  frames 3
}
# Waits for the enabled element whose path ends with $1 ($2 says what it is) and taps it; with a
# name in $3, first lets a window's opening transition end and keeps a screenshot of that name.
tap_element() {
  local x y
  wait_until "$STEP_SECONDS" "$2" has_element "$1"
  if [ -n "${3:-}" ]; then
    frames 10
    shot "$3"
  fi
  read -r x y < <(element "$1")
  in_view "$2" "$x" "$y"
  tap "$x" "$y"
}
# Moves the held button to $1,$2 in a few steps, a frame each.
drag_to() {
  local from_x from_y i n=6
  read -r from_x from_y < <(xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2}/^Y=/{y=$2}END{print x, y}')
  from_x=$((from_x - win_x))
  from_y=$((from_y - win_y))
  for i in $(seq 1 $n); do
    move $((from_x + ($1 - from_x) * i / n)) $((from_y + ($2 - from_y) * i / n))
    frames 1
  done
}

# --- the game --------------------------------------------------------------------------------------
export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# No session bus: without this, D-Bus (opened by SDL's X11 video) would start one by forking the
# game, and the child of a process that runs threads under the sanitizers' allocator can hang
# before it runs the bus's program, and the game with it.
export DBUS_SESSION_BUS_ADDRESS=disabled:
# A sanitizer's report ends the game with a status of its own (23), apart from the game's own.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=23"
# The game leads a process group of its own, so that the cleanup ends whatever it started.
setsid "$farm" --data-dir "$work/game" --size "${WIDTH}x${HEIGHT}" --screen-points "$points" \
  >"$out/game.log" 2>&1 &
game_pid=$!

step=window
has_window() { xdotool search --name '^Farm$' >/dev/null 2>&1; }
wait_until "$STARTUP_SECONDS" "the game's window" has_window
wid=$(xdotool search --name '^Farm$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y)=')"
win_x=$X
win_y=$Y
echo "ok: the window on $DISPLAY at $win_x,$win_y"

# --- the roads -------------------------------------------------------------------------------------
road_terms() {
  step=terms
  wait_until "$STARTUP_SECONDS" "the terms window" has_element "_terms/Panel/Accept"
  tap_element "_terms/Panel/Accept" "the terms window's accepting button" terms-window
  wait_until "$STEP_SECONDS" "the server to store the accepted terms" terms_stored
  wait_until "$STEP_SECONDS" "the terms window to close" no_element "_terms/Panel/Accept"
  shot "terms-accepted"
}
terms_stored() { [ "$(query "SELECT json_extract(settings, '\$.accept_terms') FROM players WHERE $PLAYER")" = 1 ]; }

# Fields whose crop is ripe by the server's clock, as "key x y", and the goods held.
ripe_fields() {
  query "SELECT key, json_extract(value,'\$.x'), json_extract(value,'\$.y'), json_extract(value,'\$.seed_sname')
         FROM players, json_each(players.state, '\$.data.map.main') WHERE $PLAYER
         AND json_extract(value,'\$.sname') = 'agro_plot' AND ifnull(json_extract(value,'\$.seed_sname'), '') <> ''
         AND json_extract(value,'\$.ts') <= strftime('%s', 'now') - $RIPE_MARGIN" | tr '|' ' '
}
goods() { query "SELECT ifnull(json_extract(state, '\$.sklad.items.\"$1\"'), 0) FROM players WHERE $PLAYER"; }
# The object line whose bottom tile and size stand for the server's x, y.
object_at_server() {
  awk -v x="$1" -v y="$2" '$1 == "object" && 32 - $5 - $7 == x && $4 + 32 == y { print; exit }' "$points" 2>/dev/null
}

harvest_fields= harvest_crop= harvest_before=
road_harvest() {
  step=harvest
  local fields crop before
  fields=$(ripe_fields)
  [ -n "$fields" ] || fail "the starter world has no ripe field"
  crop=$(head -1 <<<"$fields" | cut -d' ' -f4)
  before=$(goods "$crop")
  local points_xy=() key x y line
  while read -r key x y _; do
    line=$(object_at_server "$x" "$y")
    [ -n "$line" ] || fail "no field is shown where the server keeps $key ($x,$y)"
    points_xy+=("$(cut -d' ' -f9,10 <<<"$line")")
  done <<<"$fields"
  echo "ok: ripe fields $(cut -d' ' -f1 <<<"$fields" | tr '\n' ' ')with $before $crop held"
  read -r x y <<<"${points_xy[0]}"
  tap "$x" "$y"
  wait_until "$STEP_SECONDS" "the menu over the ripe field with its harvest item" has_picture harvest
  frames 10
  shot "harvest-menu"
  read -r x y < <(element_by_picture harvest)
  move "$x" "$y"
  xdotool mousedown 1
  frames 2
  local p
  for p in "${points_xy[@]}"; do
    read -r x y <<<"$p"
    drag_to "$x" "$y"
  done
  shot "harvest-swipe"
  xdotool mouseup 1
  frames 2
  local count
  count=$(wc -l <<<"$fields")
  wait_until "$STEP_SECONDS" "the server to store the harvest of $count field(s)" harvested "$fields" "$crop" "$before"
  harvest_fields=$fields harvest_crop=$crop harvest_before=$before
  shot "harvest-done"
}
harvested() {
  local key
  while read -r key _; do
    [ -z "$(query "SELECT json_extract(value,'\$.seed_sname') FROM players, json_each(players.state, '\$.data.map.main')
                   WHERE $PLAYER AND key = '$key' AND ifnull(json_extract(value,'\$.seed_sname'), '') <> ''")" ] || return 1
  done <<<"$1"
  [ "$(goods "$2")" -gt "$3" ]
}

# The bottom tile of the nearest free spot for a footprint of $3 x $4 around tile $1,$2: on open
# land (no locked patch, "grass_", covers it), on no other object's footprint, inside the map's
# land (tiles -32 to 31), and with its centre well inside the window, away from the HUD's edges.
free_spot() {
  awk -v cx="$1" -v cy="$2" -v sx="$3" -v sy="$4" -v w="$WIDTH" -v h="$HEIGHT" '
    $1 == "grid" { gx = $2; gy = $3; xx = $4; xy = $5; yx = $6; yy = $7 }
    $1 == "object" { for (i = $4; i < $4 + $6; i++) for (j = $5; j < $5 + $7; j++) used[i "," j] = 1 }
    function free(bx, by,   i, j, px, py) {
      if (bx < -32 || by < -32 || bx + sx - 1 > 31 || by + sy - 1 > 31) return 0
      for (i = bx; i < bx + sx; i++) for (j = by; j < by + sy; j++) if ((i "," j) in used) return 0
      px = gx + (bx + (sx - 1) / 2) * xx + (by + (sy - 1) / 2) * yx
      py = gy + (bx + (sx - 1) / 2) * xy + (by + (sy - 1) / 2) * yy
      return px > 160 && px < w - 160 && py > 140 && py < h - 150
    }
    END {
      for (d = 2; d <= 12; d++) for (dx = -d; dx <= d; dx++) for (dy = -d; dy <= d; dy++)
        if ((dx == d || dx == -d || dy == d || dy == -d) && free(cx + dx, cy + dy)) {
          print cx + dx, cy + dy; exit
        }
    }' "$points" 2>/dev/null
}
# Carries the object on the move toolbar, by a press on it and a drag, to a free spot near tile
# $1,$2 (free_spot) and lifts the button there; the game must take the spot as one the object can
# be put down on. `spot` is then the bottom tile and size.
spot=
put_down_near() {
  local name bx by sx sy tx ty x y
  read -r _ name bx by sx sy _ <<<"$(placing)"
  read -r x y < <(tile_point "$bx" "$by" "$sx" "$sy")
  in_view "the $name on the move toolbar (tile $bx,$by)" "$x" "$y"
  read -r tx ty < <(free_spot "$1" "$2" "$sx" "$sy")
  [ -n "$tx" ] || fail "no free spot for the $name near tile $1,$2"
  move "$x" "$y"
  xdotool mousedown 1
  frames 2
  read -r x y < <(tile_point "$tx" "$ty" "$sx" "$sy")
  # By way of a point well away, so that a spot close by is still a drag.
  drag_to $((x + 80)) $((y - 60))
  drag_to "$x" "$y"
  xdotool mouseup 1
  frames 3
  placing_at "$tx" "$ty" || fail "the $name did not follow the pointer to the free tile $tx,$ty: $(placing)"
  [ "$(placing | cut -d' ' -f8)" = 1 ] ||
    fail "the $name cannot be put down on the free open tile $tx,$ty: $(placing)"
  spot="$tx $ty $sx $sy"
}
apply_placing() {
  tap_element "/Apply" "the move toolbar's apply (✓), enabled"
  wait_until "$STEP_SECONDS" "the object to be put down after the apply" not_placing
}
# Puts the object on the move toolbar down near tile $2,$3 and applies it; the server must then
# keep an object whose sname starts with $1 ($4 names it) there, at the server's x and y that
# `placed_at` then holds (an object at bottom tile bx,by of height sy is at 32 - by - sy, bx + 32).
placed_at=
place_near() {
  local bx by sx sy
  put_down_near "$2" "$3"
  read -r bx by sx sy <<<"$spot"
  shot "$step-dropped"
  apply_placing
  placed_at="$((32 - by - sy)) $((bx + 32))"
  wait_until "$STEP_SECONDS" "the server to store the $4 at $placed_at (tile $bx,$by)" stored_at "$1" $placed_at
  shot "$step-placed"
}
stored_at() {  # sname prefix, server x, y
  [ -n "$(query "SELECT key FROM players, json_each(players.state, '\$.data.map.main') WHERE $PLAYER
                 AND json_extract(value,'\$.sname') LIKE '$1%' AND json_extract(value,'\$.x') = $2
                 AND json_extract(value,'\$.y') = $3")" ]
}

fence_at=
road_fence() {
  step=fence
  local bench bx by
  bench=$(object decoration_bench)
  [ -n "$bench" ] || fail "no bench on the farm to put the fence near"
  tap_element "/Shop" "the HUD's shop button"
  tap_element "/fence_white" "the shop's fence cell" fence-shop
  wait_until "$STEP_SECONDS" "the bought fence on the move toolbar" is_placing
  frames 10
  shot "fence-placing"
  read -r _ _ _ bx by _ <<<"$bench"
  place_near decoration_fence "$bx" "$by" fence
  fence_at=$placed_at
}

bench_at=
road_move() {
  step=move
  local bench x y bx by
  bench=$(object decoration_bench)
  [ -n "$bench" ] || fail "no bench on the farm"
  read -r _ _ _ bx by _ _ _ x y <<<"$bench"
  move "$x" "$y"
  xdotool mousedown 1
  wait_until 20 "the bench to be picked up by the long press" is_placing
  xdotool mouseup 1
  frames 5
  shot "move-picked-up"
  place_near decoration_bench "$bx" "$by" bench
  bench_at=$placed_at
}

for road in "${roads[@]}"; do
  "road_$road"
  echo "ok: $road"
done
cp "$points" "$out/points.txt"

# --- after the run -------------------------------------------------------------------------------------
step=close
kill -TERM "$game_pid"
deadline=$((SECONDS + STEP_SECONDS))
while kill -0 "$game_pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the game did not close within $STEP_SECONDS s of SIGTERM"
  sleep 0.1
done
status=0
wait "$game_pid" || status=$?
game_pid=
# The window's libraries (the X, D-Bus and GL libraries SDL loads; Mesa's GL driver is unloaded
# before the end, so its frames name an unknown module that no suppression can match) keep
# allocations that LeakSanitizer reports. Leaks whose stacks hold none of the project's own frames
# are theirs; any other leak, and any other sanitizer report, fails.
project_leaks() {
  awk '/^(Direct|Indirect) leak of/ { block = 1; own = 0; next }
       block && /^$/ { if (own) found = 1; block = 0 }
       block && /\.\.\/\.\.\/(engine|game|app|sandbox|tools)\// { own = 1 }
       END { if (block && own) found = 1; exit found ? 0 : 1 }' "$out/game.log"
}
if [ "$status" -eq 23 ] && grep -q "ERROR: LeakSanitizer" "$out/game.log" &&
   ! grep -q "ERROR: AddressSanitizer\|runtime error:" "$out/game.log" && ! project_leaks; then
  echo "ok: the leaks reported are the window libraries' ($(grep -c '^Direct leak' "$out/game.log") direct)"
  status=0
fi
[ "$status" -eq 0 ] || fail "the game closed with status $status"
step=stored
for road in "${roads[@]}"; do
  case $road in
    terms) terms_stored || fail "the accepted terms are not stored" ;;
    harvest) harvested "$harvest_fields" "$harvest_crop" "$harvest_before" ||
               fail "the harvest of $harvest_fields is not stored" ;;
    fence) stored_at decoration_fence $fence_at || fail "no fence is stored at $fence_at" ;;
    move) stored_at decoration_bench $bench_at || fail "the bench is not stored at $bench_at" ;;
  esac
done
echo "ok: stored after the run: ${roads[*]}"
