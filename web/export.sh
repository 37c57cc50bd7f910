#!/usr/bin/env bash
# Copies the finished browser site (built by web/build.sh, with its .br and .gz files) to DIR,
# ready for any static host; an earlier export there is replaced, nothing else is touched
# (web/export.mjs says how).
#   web/export.sh SITE_DIR DIR
set -euo pipefail
exec node "$(dirname "${BASH_SOURCE[0]}")/export.mjs" "$@"
