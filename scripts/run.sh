#!/usr/bin/env bash
# Builds Brindlework (installing what is missing) and starts the editor. Arguments go to the program,
# so `scripts/run.sh chapter1.tvk` opens that project.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
exec "$here/build/host/brindlework" "$@"
