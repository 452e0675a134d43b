#!/usr/bin/env bash
# The editor in a real LV2 host: jalv's GTK host on the display DISPLAY
# names (a virtual one of the test's own), fed a loud tone by a JACK client
# on a server without a sound card. Run once with the compressor off and once
# with it on and Amount at its top, embedded in jalv's window, then once more
# on in a window of the editor's own (jalv's console host); the editor's
# window must appear at the size the editor declares, and its meter must
# light up only while the compressor works. Leaves comp-off.png, comp-on.png
# and own-window.png in OUT_DIR.
# Usage: with-virtual-display.sh jalv-editor-test.sh BUNDLE_DIR PLUGIN_URI GEOMETRY_TOOL OUT_DIR
#   GEOMETRY_TOOL prints the editor's "width height" and its meter's
#   "left top width height", in pixels at scale 1.
set -euo pipefail
if (($# != 4)); then
  echo "usage: $0 BUNDLE_DIR PLUGIN_URI GEOMETRY_TOOL OUT_DIR" >&2
  exit 2
fi
bundle="$(cd "$1" && pwd)"
uri="$2"
geometry_tool="$3"
out="$4"
mkdir -p "$out"
work="$(mktemp -d)"

# Every process started here is ended by its id, whatever happens. jalv's
# console host leaves its window's loop on the first signal and waits for a
# second one to quit; anything still there after that is killed.
pids=()
end_process() {
  local pid="$1" signal
  for signal in TERM TERM KILL; do
    kill -s "$signal" "$pid" 2>/dev/null || break
    for _ in $(seq 20); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  wait "$pid" 2>/dev/null || true
}
stop() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do end_process "${pids[i]}"; done
  pids=()
}
cleanup() {
  stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "jalv-editor-test: $*" >&2
  for log in "$work"/*.log; do
    [[ -s "$log" ]] && { echo "--- ${log##*/}" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths="$1"
  shift
  for ((t = 0; t < tenths; t++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

read -r width height meter_left meter_top meter_width meter_height < <("$geometry_tool") ||
  fail "$geometry_tool printed no geometry"

[[ -n "${DISPLAY:-}" ]] || fail "no DISPLAY: run this on a display of its own (tests/support/with-virtual-display.sh)"

# A JACK server of our own name, so no other server or test can collide.
export JACK_DEFAULT_SERVER="grumwell-ui-test-$$"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait -w -t 10 >/dev/null 2>&1 || fail "jackd did not start"

# A 440 Hz tone at full scale, one beat a second that lasts nearly the
# whole second (the client wants a gap).
jack_metro -n tone -b 60 -f 440 -A 1 -D 990 >"$work/tone.log" 2>&1 &
pids+=($!)
wait_for 100 sh -c 'jack_lsp 2>/dev/null | grep -q "^tone:"' || fail "the tone client did not start"
tone_port="$(jack_lsp 2>/dev/null | grep '^tone:' | head -n 1)"

# Only this bundle on the search path; a home and settings of our own.
mkdir -p "$work/lv2" "$work/home"
ln -s "$bundle" "$work/lv2/${bundle##*/}"
export LV2_PATH="$work/lv2" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" GDK_SCALE=1 NO_AT_BRIDGE=1

# The editor's window: an X window of exactly the editor's size, whose line
# in the tree also holds $1 when given (a top-level window's title).
editor_window() {
  xwininfo -root -tree 2>/dev/null |
    awk -v size="${width}x${height}+" -v also="${1:-}" \
      '$0 ~ "^ +0x[0-9a-f]+ " && index($0, " " size) && index($0, also) { print $1; exit }'
}

screenshot() {
  local window="$1" png="$2"
  xwd -silent -id "$window" >"$work/shot.xwd" || return 1
  xwdtopnm "$work/shot.xwd" 2>/dev/null >"$work/shot.ppm" || return 1
  pnmtopng "$work/shot.ppm" >"$png" 2>/dev/null
}

# The meter's pixels in a screenshot, as a PPM of their own.
meter_of() {
  pngtopnm "$1" | pamcut -left "$meter_left" -top "$meter_top" -width "$meter_width" -height "$meter_height"
}

# Opens the plug-in in a jalv host ("jalv.gtk3" embeds the editor in its
# window, "jalv -s" asks it to show a window of its own) with "symbol=value"
# settings, feeds it the tone and leaves the editor's window id in $window.
run_host() {
  local name="$1" host="$2" title=""
  shift 2
  local command=(jalv.gtk3)
  [[ "$host" == floating ]] && command=(jalv -s) title='"Grumwell"'
  local settings=()
  for setting in "$@"; do settings+=(-c "$setting"); done
  "${command[@]}" -x -n grumwell "${settings[@]}" "$uri" </dev/null >"$work/jalv-$name.log" 2>&1 &
  pids+=($!)
  wait_for 150 sh -c 'jack_lsp 2>/dev/null | grep -q "^grumwell:in_r"' || fail "jalv did not open the plug-in ($name)"
  jack_connect "$tone_port" grumwell:in_l && jack_connect "$tone_port" grumwell:in_r ||
    fail "cannot connect the tone ($name)"
  window=""
  find_window() { window="$(editor_window "$title")"; [[ -n "$window" ]]; }
  wait_for 150 find_window || fail "no ${width}x${height} window appeared: the editor was not loaded ($name)"
}

stop_host() {
  end_process "${pids[${#pids[@]} - 1]}"
  unset 'pids[${#pids[@]}-1]'
}

# Off: the meter rests, whatever the tone does. Give it time to settle.
run_host off embedded comp_on=0 amount=100
sleep 1.5
screenshot "$window" "$out/comp-off.png" || fail "no screenshot of the editor (off)"
stop_host

# On, squeezing hard: the meter lights up within a few beats.
run_host on embedded comp_on=1 amount=100
lit() {
  screenshot "$window" "$1" && ! cmp -s <(meter_of "$out/comp-off.png") <(meter_of "$1")
}
wait_for 100 lit "$out/comp-on.png" || fail "the meter looks the same with the compressor on as with it off"
stop_host

# A host without a window of its own shows the editor's, titled.
run_host floating floating comp_on=1 amount=100
wait_for 100 lit "$out/own-window.png" || fail "the meter of the editor's own window does not light up"
stop_host
echo "jalv-editor-test: ${width}x${height} editor window embedded and on its own, meter lit: $out/comp-on.png," \
  "at rest: $out/comp-off.png"
