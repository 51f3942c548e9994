#!/usr/bin/env bash
# Checks that every include in the source tree points down the layers:
#   platform < core, accounts < home, posts, shell, media, forms, shop, directory, signin < app
# A file may include its own layer and the layers below it; besides, home
# never includes shell (the home blocks reach the main page through
# home/HomeBlockHost.h). A folder under the tree that is in no layer is an
# error too, so that a new folder gets its place here. In a tree built by
# CMake (a CMakeLists.txt at its top), each layer folder with sources has a
# CMakeLists.txt that names every .h and .cpp file in it and its sub-folders
# (by its path inside the folder, e.g. network/HttpTransfer.cpp; app/main.cpp
# excepted) and is added by the top one.
#
# Usage: scripts/check-layers.sh [SOURCE_ROOT]   (default: src/ of the repository)
# Prints each include that points the wrong way; exits 1 when there is one.
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"

declare -A LEVEL=(
  [platform]=0
  [core]=1 [accounts]=1
  [home]=2 [posts]=2 [shell]=2 [media]=2 [forms]=2 [shop]=2 [directory]=2 [signin]=2
  [app]=3
)
# Includes forbidden within a layer: "from to".
FORBIDDEN=("home shell")

if [[ ! -d "$ROOT" ]]; then
  echo "check-layers: no source tree at $ROOT" >&2
  exit 2
fi

status=0
for dir in "$ROOT"/*/; do
  folder="$(basename "$dir")"
  if [[ -z "${LEVEL[$folder]+x}" ]]; then
    echo "src/$folder: folder in no layer (add it to scripts/check-layers.sh)"
    status=1
  fi
done

while IFS= read -r -d '' file; do
  rel="${file#"$ROOT"/}"
  from="${rel%%/*}"
  [[ "$rel" == */* ]] || continue # files at the top of the tree belong to no layer
  [[ -n "${LEVEL[$from]+x}" ]] || continue
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([A-Za-z_]+)/ ]] || continue
    to="${BASH_REMATCH[1]}"
    [[ -n "${LEVEL[$to]+x}" ]] || continue # not one of ours
    bad=""
    if ((LEVEL[$to] > LEVEL[$from])); then
      bad="$to is above $from"
    fi
    for pair in "${FORBIDDEN[@]}"; do
      [[ "$pair" == "$from $to" ]] && bad="$from never includes $to"
    done
    if [[ -n "$bad" ]]; then
      echo "src/$rel:$lineno: $line  ($bad)"
      status=1
    fi
  done <"$file"
done < <(find "$ROOT" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)

if [[ -f "$ROOT/CMakeLists.txt" ]]; then
  for dir in "$ROOT"/*/; do
    folder="$(basename "$dir")"
    [[ -n "${LEVEL[$folder]+x}" ]] || continue
    sources="$(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)"
    [[ -n "$sources" ]] || continue
    list="$dir/CMakeLists.txt"
    if [[ ! -f "$list" ]]; then
      echo "src/$folder: no CMakeLists.txt lists its files"
      status=1
      continue
    fi
    if ! grep -Eq "^[[:space:]]*add_subdirectory\([[:space:]]*$folder[[:space:]]*\)" "$ROOT/CMakeLists.txt"; then
      echo "src/$folder: not added in src/CMakeLists.txt"
      status=1
    fi
    while IFS= read -r file; do
      name="${file#"$dir"}" # the path inside the folder: a file of a sub-folder is listed with it
      [[ "$folder/$name" == "app/main.cpp" ]] && continue
      if ! grep -Eq "^[[:space:]]*${name//./\\.}[[:space:]]*$" "$list"; then
        echo "src/$folder/$name: not listed in src/$folder/CMakeLists.txt"
        status=1
      fi
    done <<<"$sources"
  done
fi

if ((status == 0)); then
  echo "check-layers: every include points down, every file is listed"
fi
exit $status
