#!/usr/bin/env bash
# Runs the benchmarks of a built tree and prints one table of every figure they hold
# to a target: the benchmark program, the figure's name as the program prints it (two
# programs may both print "surface_view"), what it is, its value, the target and "met"
# or "missed".
# Each benchmark times the median of five runs itself. The quick ones run by default;
# --all adds the slow ones (the million-element frames and drags, the meshers at more than a million
# tetrahedra, the solver run, the DXF import of a million hexahedra, the scaling of the imports that were
# quadratic). Names after the options choose benchmarks instead. The machine's load before and after is
# printed with the table: a loaded machine stretches the times, and so the ratios that compare a step
# with one of its own kind hold better than the absolute times.
#   bash scripts/bench.sh [--build DIR] [--all] [name ...]
# Ends with status 1 when any benchmark missed a target or failed.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
all=0
chosen=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --all) all=1; shift ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) chosen+=("$1"); shift ;;
  esac
done

# name|program under build/bench|slow (1) or quick (0)|needs a display (1)|arguments
known=(
  "stl_import|stl_import/stl_import_bench|0|0|"
  "structure_load|structure_load/structure_load|0|0|"
  "surface_extraction|surface_extraction/surface_extraction|0|0|"
  "vykg|vykg/vykg_bench|0|0|"
  "vykn|vykn/vykn_bench|0|0|"
  "vykainp|vykainp/vykainp_bench|0|0|"
  "vykans|vykans/vykans_bench|0|0|"
  "vykx_dxf_import|vykx_dxf_import/vykx_dxf_import_bench|1|0|"
  "dxf_export|dxf_export/dxf_export_bench|1|0|"
  "scaling|scaling/scaling_bench|1|0|"
  "scene_pass|scene_pass/scene_pass_bench|0|1|"
  "load_first_frame|load_first_frame/load_first_frame_bench|0|1|"
  "start_dialog|start_dialog/start_dialog_bench|0|1|"
  "mesh_first_frame|mesh_first_frame/mesh_first_frame_bench|0|1|"
  "frame_pass|frame_pass/frame_pass_bench|1|1|"
  "vykr_conversion|vykr_conversion/vykr_conversion_bench|1|0|"
  "mesher_adapters|mesher_adapters/mesher_adapters_bench|1|0|"
)

# A benchmark added later and not named above runs as a quick one without a display.
declare -A listed=()
for entry in "${known[@]}"; do
  IFS='|' read -r _ program _ _ _ <<<"$entry"
  listed[$program]=1
done
if [ -d "$build/bench" ]; then
  for file in "$build"/bench/*/*; do
    [ -f "$file" ] && [ -x "$file" ] || continue
    program=${file#"$build/bench/"}
    [ -n "${listed[$program]:-}" ] && continue
    known+=("$(basename "$program")|$program|0|0|")
  done
fi

run_list=()
for entry in "${known[@]}"; do
  IFS='|' read -r name program slow display args <<<"$entry"
  if [ ${#chosen[@]} -gt 0 ]; then
    for want in "${chosen[@]}"; do [ "$want" = "$name" ] && run_list+=("$entry"); done
  elif [ "$slow" = 0 ] || [ "$all" = 1 ]; then
    run_list+=("$entry")
  fi
done

export MESA_SHADER_CACHE_DISABLE=true
logs=$(mktemp -d "${TMPDIR:-/tmp}/vyk-bench.XXXXXX")
trap 'rm -rf "$logs"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (a shared machine stretches every time)"
failed=0
rows=()
for entry in "${run_list[@]}"; do
  IFS='|' read -r name program slow display args <<<"$entry"
  path="$build/bench/$program"
  if [ ! -x "$path" ]; then
    echo "== $name: not built ($path)"
    rows+=("$name|-|-|-|-|not built")
    failed=1
    continue
  fi
  echo "== $name"
  start=$(date +%s)
  if [ "$display" = 1 ]; then
    # shellcheck disable=SC2086
    xvfb-run -a -s "-screen 0 1600x1200x24" "$path" $args >"$logs/$name.out" 2>&1
  else
    # shellcheck disable=SC2086
    "$path" $args >"$logs/$name.out" 2>&1
  fi
  status=$?
  cat "$logs/$name.out"
  echo "(status $status, $(($(date +%s) - start)) s)"
  found=0
  while IFS= read -r line; do
    if [[ "$line" =~ ^(.*):\ (.*)\ ([^ ]+)\ \(target\ at\ most\ ([^ ]+)\)\ (met|missed)$ ]]; then
      rows+=("$name|${BASH_REMATCH[1]}|${BASH_REMATCH[2]}|${BASH_REMATCH[3]}|${BASH_REMATCH[4]}|${BASH_REMATCH[5]}")
      found=1
    fi
  done <"$logs/$name.out"
  if [ "$status" != 0 ]; then
    failed=1
    [ "$found" = 0 ] && rows+=("$name|-|-|-|-|failed (status $status)")
  elif [ "$found" = 0 ]; then
    rows+=("$name|-|-|-|-|no target printed")
  fi
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
printf '%-18s %-44s %-16s %9s %9s  %s\n' "benchmark" "figure" "what" "value" "target" "verdict"
for row in "${rows[@]}"; do
  IFS='|' read -r name figure what value target verdict <<<"$row"
  printf '%-18s %-44s %-16s %9s %9s  %s\n' "$name" "$figure" "$what" "$value" "<= $target" "$verdict"
  [ "$verdict" = met ] || failed=1
done
exit $failed
