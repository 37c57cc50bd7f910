#!/usr/bin/env bash
# Runs every `./run ...` command the README gives, word for word, with the game binary: the
# ones that end by themselves must exit 0 with nothing on standard error and write the
# pictures they name; the window ones that play until closed must still be running after a
# few seconds (then they are stopped). Commands with a placeholder (FILE, N, DIR, ...) and
# the browser ones (`--web`, the run script's own, tested with the browser tests) are skipped.
# Each runs in a folder of its own that sees the checkout's files, so what it writes stays out
# of the tree, with a data folder of its own, so the user's progress is never touched.
source "$(dirname "$0")/common.bash"

mapfile -t commands < <(grep -o '`\./run[^`]*`' "$TOP/README.md" | tr -d '`' | sort -u)
ran=0
for command in "${commands[@]}"; do
  read -r -a words <<<"$command"
  args=("${words[@]:1}")
  if [[ " ${args[*]} " == *" --web "* ]]; then continue; fi
  placeholder=0
  for a in "${args[@]}"; do
    case "${a#*:}" in FILE | FILE.png | F | N | DIR | ADDRESS | WxH | NAME | SECONDS | TARGET | SITE) placeholder=1 ;; esac
  done
  [ "$placeholder" -eq 0 ] || continue
  dir="$OUT/run$ran"
  mkdir -p "$dir"
  for entry in "$TOP"/*; do ln -s "$entry" "$dir/"; done
  # The designer steps' document comes from their steps 1 and 2, whose commands wrap across
  # lines (so the grep above misses them): made here the same way.
  if [[ " ${args[*]} " == *" my_maps.json "* ]]; then
    (cd "$dir" && "$BIN" --map-to-sheets assets/mapdata/mapdata.json sheets/ &&
      "$BIN" --sheets-to-map my_maps.json sheets/Notes.csv sheets/Sheet2.csv sheets/Sheet3.csv) >"$dir/.prep" 2>&1 ||
      { echo "readme_commands_test: the designer steps' my_maps.json could not be made:"; cat "$dir/.prep"; status=1; continue; }
  fi
  prefix=()
  case " ${args[*]} " in
    *" --headless "* | *" --check-map "* | *" --map-preview "* | *" --balance "*) ;;
    *) prefix=("${XVFB[@]}") ;;
  esac
  ran=$((ran + 1))
  if [[ " ${args[*]} " == *" --frames "* || "${#prefix[@]}" -eq 0 ]]; then
    code=0
    (cd "$dir" && XDG_DATA_HOME="$dir/.data" "${prefix[@]}" "$BIN" "${args[@]}" >"$dir/.out" 2>"$dir/.err") || code=$?
    if [ "$code" -ne 0 ] || [ -s "$dir/.err" ]; then
      echo "readme_commands_test: '$command' exited $code:"; cat "$dir/.err"; status=1; continue
    fi
    for i in "${!args[@]}"; do
      case "${args[$i]}" in
        --screenshot | --map-preview)
          picture="$dir/${args[$((i + 1))]}"
          { [ "$(head -c 8 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] &&
            [ "$(tail -c 8 "$picture" | head -c 4)" = IEND ]; } ||
            { echo "readme_commands_test: '$command' wrote no whole PNG $picture"; status=1; } ;;
      esac
    done
    echo "readme_commands_test: '$command' -> $(tail -n 1 "$dir/.out")"
  else
    # Plays until closed: still running after a few seconds, then the game itself is stopped
    # (its virtual display then goes with xvfb-run).
    (cd "$dir" && XDG_DATA_HOME="$dir/.data" exec "${prefix[@]}" sh -c 'echo $$ >"$0/.pid"; exec "$@"' "$dir" "$BIN" "${args[@]}" \
      >"$dir/.out" 2>"$dir/.err") &
    runner=$!
    sleep 4
    game="$(cat "$dir/.pid" 2>/dev/null || true)"
    if [ -n "$game" ] && kill -0 "$game" 2>/dev/null; then
      kill "$game"; wait "$runner" 2>/dev/null || true
      echo "readme_commands_test: '$command' -> playing after 4 s, stopped"
    else
      wait "$runner" || true
      echo "readme_commands_test: '$command' ended by itself:"; cat "$dir/.err"; status=1
    fi
  fi
done
[ "$ran" -ge 5 ] || { echo "readme_commands_test: only $ran commands found in the README"; status=1; }
if [ "$status" -eq 0 ]; then echo "readme_commands_test: ok ($ran commands)"; else echo "readme_commands_test: FAILED"; fi
exit "$status"
