#!/usr/bin/env bash
# Checks that every include in the source tree points down the layers that
# the tree's Layers.txt states (one row per folder: folder, layer, library;
# src/CMakeLists.txt reads the same file), and that the folders of one
# library are all of one layer. A file may include its own layer
# and the layers below it; two folders of one layer never include each other
# both ways (home may include posts, or posts home, not both), but for the
# pairs Layers.txt allows for now in its "both" rows, and such a row whose
# folders no longer include each other is reported too. A folder under the
# tree that is in no layer is an error, so that a new folder gets its row.
# Its "part" rows (part folder/sub-folder rank) order the sub-folders of a
# folder under the same rule; once a folder has them, each of its sub-folders
# needs one.
# In a tree built by CMake (a CMakeLists.txt at its top, which must read
# Layers.txt), each layer folder with sources has a CMakeLists.txt that names
# every .h and .cpp file in it and its sub-folders (by its path inside the
# folder, e.g. network/HttpTransfer.cpp; app/main.cpp excepted) and adds
# them to the library that src/CMakeLists.txt reads from the table
# (${layer_library}), never to one it names itself.
#
# Usage: scripts/check-layers.sh [SOURCE_ROOT]   (default: src/ of the repository)
# Prints each include that points the wrong way; exits 1 when there is one.
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
TABLE="$ROOT/Layers.txt"

if [[ ! -d "$ROOT" ]]; then
  echo "check-layers: no source tree at $ROOT" >&2
  exit 2
fi
if [[ ! -f "$TABLE" ]]; then
  echo "check-layers: no layer table at $TABLE" >&2
  exit 2
fi

status=0
declare -A LEVEL=()
declare -A RANK=()     # "folder/sub-folder" -> rank, from the "part" rows
declare -A HAS_PARTS=() # folders with "part" rows
declare -A ALLOWED=() # "a b" and "b a" of each "both" row
declare -A LIBRARY_LEVEL=() # library -> the layer of its first row
BOTH_ROWS=()         # "line a b" of each "both" row
lineno=0
while read -r first second third rest; do
  lineno=$((lineno + 1))
  [[ -z "$first" || "$first" == \#* ]] && continue
  if [[ "$first" == both ]]; then
    ALLOWED["$second $third"]=1
    ALLOWED["$third $second"]=1
    BOTH_ROWS+=("$lineno $second $third")
  elif [[ "$first" == part && "$second" =~ ^[A-Za-z_]+/[A-Za-z_]+$ && "$third" =~ ^[0-9]+$ ]]; then
    RANK[$second]=$third
    HAS_PARTS[${second%%/*}]=1
  elif [[ "$second" =~ ^[0-9]+$ && -n "$third" ]]; then
    LEVEL[$first]=$second
    # One library, one layer: a library built of two layers' folders would
    # let a lower folder's code link against a higher one's.
    if [[ -n "${LIBRARY_LEVEL[$third]+x}" && "${LIBRARY_LEVEL[$third]}" != "$second" ]]; then
      echo "src/Layers.txt:$lineno: $third spans layers ${LIBRARY_LEVEL[$third]} and $second (one library per layer)"
      status=1
    fi
    LIBRARY_LEVEL[$third]=${LIBRARY_LEVEL[$third]:-$second}
  else
    echo "src/Layers.txt:$lineno: not a row (folder layer library, part folder/sub-folder rank, or both folder folder)"
    status=1
  fi
done <"$TABLE"

for dir in "$ROOT"/*/; do
  folder="$(basename "$dir")"
  if [[ -z "${LEVEL[$folder]+x}" ]]; then
    echo "src/$folder: folder in no layer (add it to src/Layers.txt)"
    status=1
    continue
  fi
  [[ -n "${HAS_PARTS[$folder]+x}" ]] || continue
  for sub in "$dir"*/; do
    [[ -d "$sub" ]] || continue
    part="$folder/$(basename "$sub")"
    if [[ -z "${RANK[$part]+x}" ]]; then
      echo "src/$part: sub-folder with no rank (add a part row to src/Layers.txt)"
      status=1
    fi
  done
done

# The includes between two folders of one layer, "from to" -> the lines.
declare -A ACROSS=()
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
    if ((LEVEL[$to] > LEVEL[$from])); then
      echo "src/$rel:$lineno: $line  ($to is above $from)"
      status=1
    elif ((LEVEL[$to] == LEVEL[$from])) && [[ "$to" != "$from" ]]; then
      ACROSS["$from $to"]+="src/$rel:$lineno: $line"$'\n'
    fi
    # Within a folder whose sub-folders are ranked: the same rule by rank.
    [[ "$to" == "$from" && -n "${HAS_PARTS[$from]+x}" ]] || continue
    rest="${rel#*/}"
    [[ "$rest" == */* ]] || continue
    from_part="$from/${rest%%/*}"
    [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<][A-Za-z_]+/([A-Za-z_]+)/ ]] || continue
    to_part="$from/${BASH_REMATCH[1]}"
    [[ -n "${RANK[$from_part]+x}" && -n "${RANK[$to_part]+x}" ]] || continue
    if ((RANK[$to_part] > RANK[$from_part])); then
      echo "src/$rel:$lineno: $line  ($to_part is above $from_part)"
      status=1
    elif ((RANK[$to_part] == RANK[$from_part])) && [[ "$to_part" != "$from_part" ]]; then
      ACROSS["$from_part $to_part"]+="src/$rel:$lineno: $line"$'\n'
    fi
  done <"$file"
done < <(find "$ROOT" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)

while IFS= read -r pair; do
  [[ -n "$pair" ]] || continue
  read -r from to <<<"$pair"
  [[ -n "${ACROSS["$to $from"]+x}" ]] || continue
  [[ -z "${ALLOWED["$pair"]+x}" ]] || continue
  while IFS= read -r line; do
    [[ -n "$line" ]] && echo "$line  ($from and $to include each other)"
  done <<<"${ACROSS["$pair"]}"
  status=1
done < <(printf '%s\n' "${!ACROSS[@]}" | sort)

for row in "${BOTH_ROWS[@]}"; do
  read -r at a b <<<"$row"
  if [[ -z "${ACROSS["$a $b"]+x}" || -z "${ACROSS["$b $a"]+x}" ]]; then
    echo "src/Layers.txt:$at: $a and $b do not include each other (remove the row)"
    status=1
  fi
done

if [[ -f "$ROOT/CMakeLists.txt" ]]; then
  if ! grep -q 'Layers\.txt' "$ROOT/CMakeLists.txt"; then
    echo "src/CMakeLists.txt: does not add the folders of src/Layers.txt"
    status=1
  fi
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
    # shellcheck disable=SC2016 # the CMake variable is matched as written
    if grep -Eq 'target_sources\(' "$list" && grep -E 'target_sources\(' "$list" | grep -vq 'target_sources(${layer_library}[[:space:]]'; then
      echo "src/$folder/CMakeLists.txt: names its library (add the files to \${layer_library}, read from src/Layers.txt)"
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
