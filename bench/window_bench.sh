#!/bin/bash
# The game in a window beside Debian's KDiamond, in one run, under Xvfb without a graphics card: with the CPU renderer
# and with GL on Mesa's software renderer, at 540 x 960 and at 720 x 1280, for a player five levels in and one forty
# levels in: launch to the first drawn frame and to the home screen, resident memory and the CPU of the whole process
# at rest with the home screen shown and with the next level on screen, the frames shown each second while pieces fall
# after the move that level 6's guide asks for, and the random player's actions a second, headless. Beside them, the
# floor: what a window that redraws as many pixels at rest but draws nothing costs on the same machine.
#
#   bench/window_bench.sh [RUNS]     (after `make all`; installs what it lacks when run as root)
#
# BENCH_DISPLAY=N runs on display :N instead of a free one that Xvfb picks. BENCH_WANDER=0 leaves the random player out.
# BENCH_SIZES, BENCH_RENDERERS and BENCH_PLAYERS narrow the runs ("540x960 720x1280", "cpu gl", "5 40").
# BENCH_SHOTS=DIR keeps a PNG of each home screen and level as it is measured.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-3}
GAME=build/bin/zodoz-ivid
TOOL=build/bin/zodoz-tool
FLOOR=build/bin/zodoz-window-floor
SIZES=(${BENCH_SIZES:-540x960 720x1280})
RENDERERS=(${BENCH_RENDERERS:-cpu gl})
PLAYERS=(${BENCH_PLAYERS:-5 40})
# Every start of the game begins on the same calendar moment, so that every run meets the same events and popups.
CLOCK=2026-12-29T10:00:00Z
# KDiamond opens on its board; memory and CPU are taken this long after its launch.
PEER_SETTLE=10
IDLE_SECONDS=20
# Once the home screen or the level is on screen, this long passes before its memory and CPU are taken.
SETTLE=5

need=()
for tool in Xvfb:xvfb /usr/games/kdiamond:kdiamond xdotool:xdotool xwd:x11-apps dbus-run-session:dbus-bin \
    python3:python3; do
    command -v "${tool%%:*}" > /dev/null || need+=("${tool#*:}")
done
if ((${#need[@]})); then
    [[ $(id -u) == 0 ]] || { echo "missing: ${need[*]}" >&2; exit 1; }
    apt-get install -y --no-install-recommends "${need[@]}" libxdamage1 > /dev/null
fi
[[ -x $GAME && -x $TOOL && -x $FLOOR ]] || { echo "build the game first: make all" >&2; exit 1; }

WORK=$(mktemp -d)
[[ -n ${BENCH_SHOTS:-} ]] && mkdir -p "$BENCH_SHOTS"
XVFB=
cleanup() {
    # Waited for, so that a run straight after this one can have the same display.
    if [[ -n $XVFB ]]; then
        kill "$XVFB" 2> /dev/null || true
        wait "$XVFB" 2> /dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# A display of its own, large enough for the window and its title bar.
if [[ -n ${BENCH_DISPLAY:-} ]]; then
    Xvfb ":$BENCH_DISPLAY" -screen 0 1280x1400x24 -nolisten tcp > /dev/null 2>&1 &
    XVFB=$!
    number=$BENCH_DISPLAY
    sleep 1
    kill -0 "$XVFB" 2> /dev/null || { echo "no X server on :$BENCH_DISPLAY: is that display taken?" >&2; exit 1; }
else
    exec {ready}<> <(:)
    Xvfb -displayfd "$ready" -screen 0 1280x1400x24 -nolisten tcp > /dev/null 2>&1 &
    XVFB=$!
    read -r -u "$ready" number
fi
export DISPLAY=":$number"

# Helpers that watch a window from outside, as a person would: when it first shows more than one colour, what colour a
# pixel has, and how often the X server sees the window change.
WATCH=$WORK/watch.py
cat > "$WATCH" << 'EOF'
import ctypes, ctypes.util, struct, subprocess, sys, time

def window_of(pid):
    give_up = time.time() + 60
    while time.time() < give_up:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", pid], capture_output=True, text=True).stdout.split()
        if ids: return ids[-1]
        time.sleep(0.002)
    sys.exit(f"no window of process {pid}")

def grab(window):
    return subprocess.run(["xwd", "-id", window, "-silent"], capture_output=True).stdout

def pixel(image, x, y):
    """The red, green and blue of a pixel of a 24- or 32-bit XWD picture, or None."""
    if len(image) < 100: return None
    header = struct.unpack(">25I", image[:100])
    size, bits, line, colours = header[0], header[11], header[12], header[19]
    if bits != 32 or y * line + 4 * x + 4 > len(image) - size - 12 * colours: return None
    at = size + 12 * colours + y * line + 4 * x
    blue, green, red = image[at], image[at + 1], image[at + 2]
    return red, green, blue

def one_colour(image):
    pixels = image[-400000:]
    return len(image) <= 400000 or pixels == pixels[:4] * (len(pixels) // 4)

# The window's size over 540 x 960, which the places below are scaled by.
SCALE = float(sys.argv[-1]) if len(sys.argv) > 4 else 1.0

def first_frame(pid, start, home):
    """Milliseconds from `start` to the first frame of more than one colour; with `home`, also to the first frame of
    the home screen: its tab bar at the bottom left, where the loading screen shows its sky."""
    window = window_of(pid)
    first = None
    give_up = time.time() + 60
    while time.time() < give_up:
        image = grab(window)
        now = time.time()
        if first is None and not one_colour(image): first = now
        if first is not None and not home: break
        colour = pixel(image, round(20 * SCALE), round(950 * SCALE)) if first is not None else None
        if colour and colour[1] < 100: break
        time.sleep(0.002)
    else:
        sys.exit("the window never showed " + ("the home screen" if first else "a picture"))
    print(f"{1000 * (first - start):.0f}" + (f" {1000 * (now - start):.0f}" if home else ""))

def dimmed(window):
    """Whether the home screen's tab bar lies under a popup's mask."""
    colour = pixel(grab(window), round(20 * SCALE), round(950 * SCALE))
    return colour is None or colour[2] < 120

def screen(window):
    """What the window shows, told by a few pixels: "home" with nothing over it; "pass" for the pass's screen, purple
    down to the bottom edge, with its tutorial's mask over it or without ("pass masked", "pass"); "race" for the club
    race's start form, the white cross of its close button at the top right; any other "popup"."""
    image = grab(window)
    at = lambda x, y: pixel(image, round(x * SCALE), round(y * SCALE))
    corner, cross, ring = at(20, 950), at(488, 162), at(470, 162)
    if corner is None: return "popup"
    red, green, blue = corner
    if red > green + 10 and blue > red + 20: return "pass masked" if blue < 120 else "pass"
    if blue >= 120: return "home"
    if cross and ring and min(cross) > 240 and ring[0] > 200 and ring[1] < 130: return "race"
    return "popup"

def png(window, path):
    """The window as a PNG, written without any imaging library."""
    import zlib
    image = grab(window)
    header = struct.unpack(">25I", image[:100])
    size, width, height, line, colours = header[0], header[4], header[5], header[12], header[19]
    if header[11] != 32: sys.exit("the window is not 24-bit")
    start = size + 12 * colours
    rows = b"".join(b"\0" + bytes(b for x in range(width) for b in reversed(image[start + y * line + 4 * x:start + y * line + 4 * x + 3]))
                    for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))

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

if sys.argv[1] == "first": first_frame(sys.argv[2], float(sys.argv[3]), False)
if sys.argv[1] == "home": first_frame(sys.argv[2], float(sys.argv[3]), True)
if sys.argv[1] == "dimmed": sys.exit(0 if dimmed(sys.argv[2]) else 1)
if sys.argv[1] == "screen": print(screen(sys.argv[2]))
if sys.argv[1] == "png": png(sys.argv[2], sys.argv[3])
if sys.argv[1] == "fps": frames_per_second(sys.argv[2], float(sys.argv[3]))
EOF

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
megabytes() { echo $(($(ps -o rss= -p "$1") / 1024)); }
# The CPU of the whole process, all its threads, over IDLE_SECONDS, in % of a core.
idle_cpu() {
    local before after
    before=$(ticks "$1")
    sleep "$IDLE_SECONDS"
    after=$(ticks "$1")
    python3 -c "print(f'{($after - $before) * 100 / $(getconf CLK_TCK) / $IDLE_SECONDS:.1f}')"
}
since() { python3 -c "import time; print(max(0, $2 - (time.time() - $1)))"; }
window_of() { xdotool search --onlyvisible --pid "$1" | tail -1; }
# A place on the window given at 540 x 960, scaled to the window's size.
scaled() { python3 -c "print(round($1 * $SCALE))"; }
click() { xdotool mousemove --window "$1" "$(scaled "$2")" "$(scaled "$3")" click 1; }
stop() {
    kill "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}

# A player who has won the first LEVELS levels and has seen the guides of the home screen, so that the game opens
# there, and the day's collection event over it: the save of a first start on the calendar, made headless, with its
# level records and guide steps rewritten.
make_save() {
    local levels=$1 save=$WORK/save-$1
    printf 'step 600\n' | "$TOOL" drive --game --data "$save" --clock "$CLOCK" > /dev/null 2>&1
    python3 - "$save/save.db" "$levels" << 'EOF'
import json, sqlite3, sys
save = sqlite3.connect(sys.argv[1])
won = int(sys.argv[2])
records = ";".join(f"{level}#5000#3#0#1#1#3#1" for level in range(1, won + 1)) + f";{won + 1}#0#0#0#1#0#-1#0"
for key, value in (("AllLevelDataNew", records), ("GuideStep", [1, 2, 3, 4, 5, 6, 9, 10])):
    save.execute("insert into save_rows (store, key, value) values ('__local__', ?, ?) "
                 "on conflict (store, key) do update set value = excluded.value", (key, json.dumps(value)))
save.commit()
EOF
}

# The popups of the start, closed as a player closes them, until the home screen shows with nothing over it. They come
# a moment after the home screen. Most go with the back key. The club race's start form takes neither the back key nor
# a tap on its mask, only its close button. A reward screen goes only with a tap, as the daily bonus's does: its calendar
# joins the day's popups when its advert is ready before them, as on a loaded machine, and opens its reward by itself; a
# tap at the window's edge continues it, and its items then fly home. The pass's screen, which the player forty levels
# in meets after the race's form, opens with its tutorial: the list scrolls to the top while the first step explains
# the pass and then moves on by itself, and the second waits for a tap where the hand points, on the first reward,
# which claims it; then the pass's close button closes it. More than ten popups come to that player.
close_popups() {
    local window=$1 state
    for _ in $(seq 30); do
        python3 "$WATCH" dimmed "$window" x "$SCALE" && break
        sleep 0.2
    done
    for _ in $(seq 40); do
        state=$(python3 "$WATCH" screen "$window" x "$SCALE")
        case $state in
            home) break ;;
            race)
                click "$window" 488 162
                sleep 1.5
                ;;
            "pass masked")
                # The first step lasts as long as the list's scroll, 5 s and a little more.
                sleep 7
                for _ in $(seq 5); do
                    click "$window" 150 650
                    sleep 2
                    [[ $(python3 "$WATCH" screen "$window" x "$SCALE") == pass ]] && break
                done
                ;;
            pass)
                click "$window" 486 74
                sleep 1.5
                ;;
            *)
                xdotool key --window "$window" Escape
                sleep 1.5
                if [[ $(python3 "$WATCH" screen "$window" x "$SCALE") == popup ]]; then
                    click "$window" 12 480
                    sleep 3
                fi
                ;;
        esac
    done
    [[ $state == home ]] ||
        echo "warning: the start's popups did not all close ($state is shown): the home figures are that screen's" >&2
}

# The returning player: launch to the first frame and to the home screen; the start's popups closed (above);
# memory and CPU at rest on the home screen; then the next level entered from the home page and the pre-level popup,
# memory and CPU with the level at rest and its guide waiting, and the frames shown in the 1.5 s after the move that
# the guide asks for: two special pieces swapped, whose blast empties most of the board, and the pieces fall.
measure_game() {
    local renderer=$1 levels=$2 data=$WORK/home start pid launch home window rss cpu level_rss level_cpu fps
    rm -rf "$data"
    cp -a "$WORK/save-$levels" "$data"
    start=$(date +%s.%N)
    "$GAME" --data "$data" --size "$SIZE" --clock "$CLOCK" --renderer "$renderer" > "$WORK/game.log" 2>&1 &
    pid=$!
    read -r launch home < <(python3 "$WATCH" home "$pid" "$start" "$SCALE")
    window=$(window_of "$pid")
    close_popups "$window"
    sleep "$SETTLE"
    [[ -n ${BENCH_SHOTS:-} ]] && python3 "$WATCH" png "$window" "$BENCH_SHOTS/home-$SIZE-$renderer-$levels.png"
    rss=$(megabytes "$pid")
    cpu=$(idle_cpu "$pid")
    # The home page's level button, then the pre-level popup's Play: in the middle for the player five levels in; to
    # the left for the one forty in, whose popup has the win streak's boosters and the balloon race's box besides.
    click "$window" 270 767
    sleep 2
    if ((levels == 5)); then click "$window" 270 745; else click "$window" 156 670; fi
    sleep "$((SETTLE + 3))"
    [[ -n ${BENCH_SHOTS:-} ]] && python3 "$WATCH" png "$window" "$BENCH_SHOTS/level-$SIZE-$renderer-$levels.png"
    level_rss=$(megabytes "$pid")
    level_cpu=$(idle_cpu "$pid")
    # Level 6's guide asks for that swap; a later level's board has other pieces there, and its fall is not measured.
    if ((levels == 5)); then
        xdotool mousemove --window "$window" "$(scaled 215)" "$(scaled 517)" mousedown 1 \
            mousemove --window "$window" "$(scaled 240)" "$(scaled 517)" \
            mousemove --window "$window" "$(scaled 270)" "$(scaled 517)" mouseup 1
        fps=$(python3 "$WATCH" fps "$window" 1.5)
    else
        fps=-
    fi
    stop "$pid"
    echo "$launch $home $rss $cpu $level_rss $level_cpu $fps"
}

# KDiamond opens on its board, which is its home screen and its level at once.
measure_peer() {
    local start pid launch rss cpu
    start=$(date +%s.%N)
    /usr/games/kdiamond -qwindowgeometry "$SIZE" > "$WORK/peer.log" 2>&1 &
    pid=$!
    launch=$(python3 "$WATCH" first "$pid" "$start")
    sleep "$(since "$start" "$PEER_SETTLE")"
    rss=$(megabytes "$pid")
    cpu=$(idle_cpu "$pid")
    stop "$pid"
    echo "$launch $rss $cpu"
}

# The floor under the game's frames at rest, at the window's size: a window of SDL's own surface that copies into it and
# shows, sixty times a second, as many pixels in as many rectangles as the game's frames at rest redraw, and draws
# nothing. Those the game was found to redraw at 540 x 960 (docs/performance.md): at home forty levels in, 160,000
# pixels in 15 rectangles; in level 6 at rest, 23,000 in 2; at other sizes as many more as the window has pixels.
measure_floor() {
    local pixels=$((${SIZE%x*} * ${SIZE#*x})) pid home level
    "$FLOOR" "$SIZE" $((160000 * pixels / 518400)) 15 > /dev/null 2>&1 &
    pid=$!
    sleep "$SETTLE"
    home=$(idle_cpu "$pid")
    stop "$pid"
    "$FLOOR" "$SIZE" $((23000 * pixels / 518400)) 2 > /dev/null 2>&1 &
    pid=$!
    sleep "$SETTLE"
    level=$(idle_cpu "$pid")
    stop "$pid"
    echo "$home $level"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for levels in "${PLAYERS[@]}"; do make_save "$levels"; done
row='%-8s %-9s %-6s %-3s %9s %9s %8s %9s %9s %10s %8s\n'
# shellcheck disable=SC2059
printf "$row" size program levels run "launch ms" "home ms" "home MB" "home CPU%" "level MB" "level CPU%" "fall fps"
for SIZE in "${SIZES[@]}"; do
    SCALE=$(python3 -c "print(${SIZE%x*} / 540)")
    for run in $(seq "$RUNS"); do
        for renderer in "${RENDERERS[@]}"; do
            for levels in "${PLAYERS[@]}"; do
                read -r launch home rss cpu level_rss level_cpu fps < <(measure_game "$renderer" "$levels")
                # shellcheck disable=SC2059
                printf "$row" "$SIZE" "game $renderer" "$levels" "$run" "$launch" "$home" "$rss" "$cpu" "$level_rss" \
                    "$level_cpu" "$fps"
            done
        done
        # KDiamond wants a session bus, as on a desktop.
        read -r launch rss cpu < <(dbus-run-session -- bash -c "$(declare -f measure_peer ticks megabytes idle_cpu since stop); \
            WORK=$WORK WATCH=$WATCH PEER_SETTLE=$PEER_SETTLE IDLE_SECONDS=$IDLE_SECONDS SIZE=$SIZE; measure_peer" 2> /dev/null)
        # shellcheck disable=SC2059
        printf "$row" "$SIZE" KDiamond - "$run" "$launch" "$launch" "$rss" "$cpu" "$rss" "$cpu" -
        read -r cpu level_cpu < <(measure_floor)
        # shellcheck disable=SC2059
        printf "$row" "$SIZE" floor - "$run" - - - "$cpu" - "$level_cpu" -
    done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# The whole-game random player, headless in the release build: actions a second, each with its frames and checks.
if [[ ${BENCH_WANDER:-1} != 0 ]]; then
    if [[ -x build/bin/zodoz-bench ]]; then
        build/bin/zodoz-bench --benchmark_filter=TheRandomPlayersActions 2> /dev/null |
            grep -o 'actions_per_second=[^ ]*' | sed 's/=/ /'
    else
        echo "random player: build zodoz-bench first (make bench)"
    fi
fi
