#!/usr/bin/env bash
# Runs a command beside a number of virtual displays, one Xvfb server each, and writes a
# ctest resource file that offers them as "displays" slots. Each window test
# asks for one slot and draws on the display its slot names, so window tests run side
# by side without sharing a screen, a focus or a pointer. The servers end with the
# command, also when it fails or is interrupted.
#   bash scripts/with-displays.sh COUNT SLOTS_FILE command [args...]
# DISPLAY is set to the first server for the command itself (and for any test that
# asks for no slot).
set -euo pipefail
count=$1
slots_file=$2
shift 2

# Mesa keeps a disk cache of compiled shaders, written by a thread of its own: a
# window test pays for hashing and writing it (about a fifth of its processor time)
# and gains nothing, since every test process starts once, and that thread ending at
# exit now and then crashed LeakSanitizer's tracer in the sanitizer tree.
export MESA_SHADER_CACHE_DISABLE=true
# Mesa's software GL driver rasterises on a thread per core of the machine in every
# window test: eight tests side by side on eight cores held 64 of them, and threads that
# wait for each other on a crowded machine stretch a test far beyond its share. On the
# drawing thread alone a test costs the same on any machine, and it ends with one
# thread, which LeakSanitizer's check at exit (the sanitizer tree) needs.
export LP_NUM_THREADS=0
# Every program a test starts (solver, meshers, CalculiX) uses at most two threads:
# a test's cost does not grow with the machine's cores, and the suite's jobs, not the
# programs, fill the machine.
export VYK_THREADS=2

work=$(mktemp -d "${TMPDIR:-/tmp}/vyk-displays.XXXXXX")
pids=()
stop_displays() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_displays EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Each server picks a free display number itself and writes it to its file once it
# accepts connections; its cookie is in one authority file shared by all of them.
# The server loads every cookie of its authority file whatever display the entry names:
# one entry written before the start serves all of them, and each display gets an entry
# under its own number once it is known, for the clients.
export XAUTHORITY=$work/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$XAUTHORITY"
xauth -q add ":0" . "$cookie"
numbers=()
for ((i = 0; i < count; i++)); do
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -auth "$XAUTHORITY" \
    3>"$work/display-$i" >"$work/xvfb-$i.log" 2>&1 &
  pids+=($!)
done
for ((i = 0; i < count; i++)); do
  for ((tries = 0; tries < 300; tries++)); do
    if [ -s "$work/display-$i" ]; then break; fi
    if ! kill -0 "${pids[$i]}" 2>/dev/null; then
      cat "$work/xvfb-$i.log" >&2
      echo "with-displays: Xvfb $i ended before it accepted connections" >&2
      exit 1
    fi
    sleep 0.1
  done
  number=$(tr -dc '0-9' <"$work/display-$i")
  if [ -z "$number" ]; then
    echo "with-displays: Xvfb $i did not start within 30 s" >&2
    exit 1
  fi
  xauth -q add ":$number" . "$cookie"
  numbers+=("$number")
done

# Resource ids must start with a letter: "d" and the display number.
{
  echo '{"version": {"major": 1, "minor": 0}, "local": [{"displays": ['
  for ((i = 0; i < count; i++)); do
    sep=","
    if [ "$i" -eq $((count - 1)) ]; then sep=""; fi
    echo "  {\"id\": \"d${numbers[$i]}\", \"slots\": 1}$sep"
  done
  echo ']}]}'
} >"$slots_file"

export DISPLAY=":${numbers[0]}"
echo "with-displays: $count virtual displays (:$(IFS=' '; echo "${numbers[*]}" | sed 's/ /, :/g'))"
"$@"
