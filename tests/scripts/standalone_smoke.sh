#!/usr/bin/env bash
# The Standalone starts, shows its window and quits cleanly, once when its window is closed and
# once on a keyboard break (SIGINT), in a fresh home folder.
# $1: the Standalone program.
set -euo pipefail

app="${1:?usage: standalone_smoke.sh <standalone binary> [vst3 bundle]}"
[ -x "$app" ] || { echo "FAIL: no program at $app"; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "FAIL: no display and no xvfb-run"; exit 1; }
    exec xvfb-run -a bash "$0" "$@"
fi

work=$(mktemp -d /tmp/quillory-standalone-XXXXXX)
pid=""
wm_pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"

# Stands in for the window manager: "hold" keeps the window-manager atoms alive on the display (a bare
# X server has none, and the program only speaks the protocols whose atoms exist when it starts);
# "close <window>" asks a window to close as a window manager does (WM_DELETE_WINDOW).
cat > "$work/wm.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
int main (int argc, char** argv)
{
    if (argc < 2) return 2;
    Display* d = XOpenDisplay (NULL);
    if (d == NULL) return 2;
    Atom protocols = XInternAtom (d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom (d, "WM_DELETE_WINDOW", False);
    XInternAtom (d, "WM_TAKE_FOCUS", False);
    XInternAtom (d, "_NET_WM_PING", False);
    XSync (d, False);
    if (strcmp (argv[1], "hold") == 0)
        for (;;)
            pause();
    if (strcmp (argv[1], "close") != 0 || argc < 3) return 2;
    Window w = (Window) strtoul (argv[2], NULL, 0);
    XEvent e;
    memset (&e, 0, sizeof (e));
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long) deleteWindow;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent (d, w, False, NoEventMask, &e);
    XFlush (d);
    XCloseDisplay (d);
    return 0;
}
EOF
cc -o "$work/wm" "$work/wm.c" -lX11
"$work/wm" hold &
wm_pid=$!
sleep 0.2

# Starts the program and waits for its visible top-level window; sets pid and win.
start_and_find_window() {
    local log="$1"
    "$app" >"$log" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended before showing a window"; cat "$log"; exit 1; }
        win=$(xdotool search --onlyvisible --pid "$pid" --name '^Quillory$' 2>/dev/null | head -n 1 || true)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || { echo "FAIL: no visible window named Quillory"; cat "$log"; exit 1; }

    local info width height
    info=$(xwininfo -id "$win")
    grep -q "Map State: IsViewable" <<<"$info" || { echo "FAIL: window not viewable"; echo "$info"; exit 1; }
    width=$(awk '/Width:/ { print $2 }' <<<"$info")
    height=$(awk '/Height:/ { print $2 }' <<<"$info")
    [ "$width" -gt 100 ] && [ "$height" -gt 100 ] || { echo "FAIL: window is ${width}x${height}"; exit 1; }
    # Let it run a moment with the page shown.
    sleep 1
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended while its window was up"; cat "$log"; exit 1; }
}

# Waits for the program to end by itself; checks its exit code and output.
expect_clean_exit() {
    local log="$1" what="$2" status=""
    for _ in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: still running 20 s after $what"
        exit 1
    fi
    set +e
    wait "$pid"
    status=$?
    set -e
    pid=""
    [ "$status" -eq 0 ] || { echo "FAIL: exit code $status after $what"; cat "$log"; exit 1; }
    if grep -Eiq "leaked objects|JUCE Assertion|segmentation|terminate called|AddressSanitizer|runtime error" "$log"; then
        echo "FAIL: trouble reported after $what"
        cat "$log"
        exit 1
    fi
}

settings="$HOME/.config/Quillory.settings"

start_and_find_window "$work/first.log"
"$work/wm" close "$win"
expect_clean_exit "$work/first.log" "closing the window"
[ -f "$settings" ] || { echo "FAIL: no settings file at $settings"; exit 1; }
grep -q 'name="filterState"' "$settings" || { echo "FAIL: the state was not saved on close"; cat "$settings"; exit 1; }

# The second start restores that state, then a keyboard break quits it.
start_and_find_window "$work/second.log"
kill -INT "$pid"
expect_clean_exit "$work/second.log" "a keyboard break"

echo "standalone smoke: ok"
