#!/usr/bin/env bash
# Builds Brindlework (installing what building and running it needs) and starts the editor.
# Arguments go to the program, so `scripts/run.sh chapter1.tvk` opens that project.
set -euo pipefail
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "Brindlework is a desktop editor: start it in a graphical session (no display is set: neither DISPLAY nor WAYLAND_DISPLAY)." >&2
  exit 1
fi
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
exec "$here/build/host/brindlework" "$@"
