#!/bin/bash
# The game in a window beside Debian's KDiamond, in one run: launch to the first drawn frame, resident memory 10 s after
# launch and the CPU of the whole process over 20 s with a level at rest, under Xvfb with Mesa's software renderer, at
# 540 x 960. For the game, also the frames shown each second while the pieces fall after a move.
#
#   bench/window_bench.sh [RUNS]     (after `make all`; installs what it lacks when run as root)
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-3}
GAME=(build/bin/zodoz-tool harness --level 1 --size 540x960 --seed 1)
PEER=(/usr/games/kdiamond -qwindowgeometry 540x960)
MEMORY_AFTER=10
IDLE_SECONDS=20

need=()
for tool in Xvfb:xvfb /usr/games/kdiamond:kdiamond xdotool:xdotool xwd:x11-apps dbus-run-session:dbus-bin \
    python3:python3; do
    command -v "${tool%%:*}" > /dev/null || need+=("${tool#*:}")
done
if ((${#need[@]})); then
    [[ $(id -u) == 0 ]] || { echo "missing: ${need[*]}" >&2; exit 1; }
    apt-get install -y --no-install-recommends "${need[@]}" libxdamage1 > /dev/null
fi
[[ -x ${GAME[0]} ]] || { echo "build the game first: make all" >&2; exit 1; }

# A display of its own, large enough for the window and its title bar.
exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1280x1100x24 -nolisten tcp > /dev/null 2>&1 &
XVFB=$!
read -r -u "$ready" number
export DISPLAY=":$number" LIBGL_ALWAYS_SOFTWARE=1
trap 'kill $XVFB' EXIT

# Helpers that watch the window from outside, as a person would: when it first shows more than one colour, and how
# often the X server sees it change.
WATCH=$(mktemp)
trap 'kill $XVFB; rm -f "$WATCH"' EXIT
cat > "$WATCH" << 'EOF'
import ctypes, ctypes.util, subprocess, sys, time

def window_of(pid):
    while True:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", pid], capture_output=True, text=True).stdout.split()
        if ids: return ids[-1]
        time.sleep(0.002)

def first_frame(pid, start):
    window = window_of(pid)
    while True:
        image = subprocess.run(["xwd", "-id", window, "-silent"], capture_output=True).stdout
        pixels = image[-400000:]
        if len(image) > 400000 and pixels != pixels[:4] * (len(pixels) // 4): break
        time.sleep(0.002)
    print(f"{1000 * (time.time() - start):.0f}")

def frames_per_second(window, seconds):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    damage = ctypes.CDLL(ctypes.util.find_library("Xdamage"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = ctypes.c_void_p(x11.XOpenDisplay(None))
    base, error = ctypes.c_int(), ctypes.c_int()
    damage.XDamageQueryExtension(display, ctypes.byref(base), ctypes.byref(error))
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageCreate(display, int(window), 0)  # Every rectangle that is drawn.
    event = ctypes.create_string_buffer(192)
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XSync(display, 0)
    # A frame reaches the server as a few rectangles at once: what arrives within a few milliseconds is one frame.
    frames, last, end = 0, 0.0, time.time() + seconds
    while time.time() < end:
        while x11.XPending(display):
            x11.XNextEvent(display, event)
            if ctypes.c_int.from_buffer(event).value != base.value: continue
            if time.time() - last > 0.004: frames += 1
            last = time.time()
        time.sleep(0.0005)
    print(f"{frames / seconds:.0f}")

if sys.argv[1] == "first": first_frame(sys.argv[2], float(sys.argv[3]))
if sys.argv[1] == "fps": frames_per_second(sys.argv[2], float(sys.argv[3]))
EOF

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Prints launch in ms, resident MB, idle CPU in % of a core and, for the game, the frames shown each second while the
# pieces fall, for one run of a program.
measure() {
    local start pid launch rss before after fps=-
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 &
    pid=$!
    launch=$(python3 "$WATCH" first "$pid" "$start")
    sleep "$(python3 -c "print(max(0, $MEMORY_AFTER - ($(date +%s.%N) - $start)))")"
    rss=$(ps -o rss= -p "$pid")
    before=$(ticks "$pid")
    sleep "$IDLE_SECONDS"
    after=$(ticks "$pid")
    if [[ $1 == "${GAME[0]}" ]]; then
        # The move that the first level's tutorial asks for: the heart slides down, and the pieces fall.
        local window
        window=$(xdotool search --onlyvisible --pid "$pid" | tail -1)
        xdotool mousemove --window "$window" 270 408 mousedown 1 mousemove --window "$window" 270 440 \
            mousemove --window "$window" 270 462 mouseup 1
        fps=$(python3 "$WATCH" fps "$window" 1.5)
    fi
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    echo "$launch $((rss / 1024)) $(python3 -c "print(f'{($after - $before) * 100 / $(getconf CLK_TCK) / $IDLE_SECONDS:.1f}')") $fps"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %-4s %10s %10s %10s %12s\n' program run "launch ms" "memory MB" "idle CPU %" "falling fps"
for run in $(seq "$RUNS"); do
    read -r launch memory cpu fps < <(measure "${GAME[@]}")
    printf '%-10s %-4s %10s %10s %10s %12s\n' game "$run" "$launch" "$memory" "$cpu" "$fps"
    # KDiamond wants a session bus, as on a desktop.
    read -r launch memory cpu fps < <(dbus-run-session -- bash -c "$(declare -f measure ticks); WATCH=$WATCH \
        MEMORY_AFTER=$MEMORY_AFTER IDLE_SECONDS=$IDLE_SECONDS GAME=(${GAME[0]}) measure ${PEER[*]}" 2> /dev/null)
    printf '%-10s %-4s %10s %10s %10s %12s\n' KDiamond "$run" "$launch" "$memory" "$cpu" "$fps"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
