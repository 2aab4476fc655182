#!/usr/bin/env bash
# Checks every include of src/ against the folders each library may see: the
# include views the build makes (BUILD/include/<folder>/ holds one link per
# folder that <folder> may include). The compiler catches a wrong include in a
# .cpp file; this also catches one in a header no file of its own folder reads.
set -euo pipefail
build=${1:?usage: check-layers.sh BUILD_DIR}
src=$(cd "$(dirname "$0")/../src" && pwd)
status=0
for view in "$build"/include/*/; do
  folder=$(basename "$view")
  [ -d "$src/$folder" ] || continue
  while IFS=: read -r file line text; do
    top=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$text")
    if [ ! -L "$view/$top" ]; then
      echo "${file#"$src"/}:$line: $folder/ may not include $top/"
      status=1
    fi
  done < <(grep -rnE '^#include "[^/"]+/' "$src/$folder" || true)
done
exit $status
