#!/usr/bin/env bash
# The most useful thing the project can do so far.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
echo "Built products:"
ls -l "$here/build/bin"
