#!/usr/bin/env bash
# Builds the browser version and serves it: http://127.0.0.1:8080 unless told otherwise.
#   platform/web/serve.sh [--host H] [--port P]
# Offline play (the service worker) needs a secure context: loopback, or HTTPS in front.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
host=127.0.0.1 port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="${2:?--host needs an address}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    -h|--help) sed -n '2,4p' "$0"; exit 0 ;;
    *) echo "serve.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "serve.sh: --port takes a number from 1 to 65535, not $port" >&2
  exit 2
fi
"$here/../../scripts/deps.sh" build web
"$here/build.sh"
exec node "$here/server.js" --root "$here/../../build/web/site" --host "$host" --port "$port"
