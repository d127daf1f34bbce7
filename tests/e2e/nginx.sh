#!/usr/bin/env bash
# The shipped nginx configuration (platform/web/host/nginx.conf) against the built site: nginx -t,
# then nginx on a free loopback port with the site at its root and under a sub-path, checked with
# headers.sh, and stopped.
#   tests/e2e/nginx.sh [SITE_DIR]      (exit 77: nginx is not installed)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
site="$(cd "${1:-$root/build/web/site}" && pwd)"
command -v nginx >/dev/null || { echo "nginx.sh: nginx is not installed (apt-get install nginx-light)" >&2; exit 77; }
tmp="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$tmp"' EXIT

read -r port port2 < <(python3 -c '
import socket
a, b = socket.socket(), socket.socket()
a.bind(("127.0.0.1", 0)); b.bind(("127.0.0.1", 0))
print(a.getsockname()[1], b.getsockname()[1])')
# The shipped server block, on this port and this site.
sed -e "s|^\(\s*\)listen .*;|\1listen 127.0.0.1:$port;|" -e "s|^\(\s*\)root .*;|\1root $site;|" \
  "$root/platform/web/host/nginx.conf" >"$tmp/tinyclinic.conf"
# The same on the next port, with the site as /games/tinyclinic/ under the root.
mkdir -p "$tmp/www/games"
ln -s "$site" "$tmp/www/games/tinyclinic"
sed -e "s|^\(\s*\)listen .*;|\1listen 127.0.0.1:$port2;|" -e "s|^\(\s*\)root .*;|\1root $tmp/www;|" \
  "$root/platform/web/host/nginx.conf" >>"$tmp/tinyclinic.conf"
modules=""
# Debian loads its dynamic modules (brotli_static among them) from modules-enabled.
[ -d /etc/nginx/modules-enabled ] && modules="include /etc/nginx/modules-enabled/*.conf;"
grep -q brotli_static /etc/nginx/modules-enabled/*.conf 2>/dev/null ||
  sed -i '/brotli_static/d' "$tmp/tinyclinic.conf"
user=""
[ "$(id -u)" -eq 0 ] && user="user root;"
cat >"$tmp/nginx.conf" <<EOC
$user
$modules
worker_processes 1;
pid $tmp/nginx.pid;
error_log $tmp/error.log;
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  client_body_temp_path $tmp/body;
  proxy_temp_path $tmp/proxy;
  fastcgi_temp_path $tmp/fastcgi;
  uwsgi_temp_path $tmp/uwsgi;
  scgi_temp_path $tmp/scgi;
  include $tmp/tinyclinic.conf;
}
EOC
nginx -t -q -e "$tmp/error.log" -c "$tmp/nginx.conf" -g 'daemon off;'
nginx -e "$tmp/error.log" -c "$tmp/nginx.conf" -g 'daemon off;' &
pid=$!
for _ in $(seq 1 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  kill -0 "$pid" 2>/dev/null || { cat "$tmp/error.log" >&2; exit 1; }
  sleep 0.1
done
"$here/headers.sh" "http://127.0.0.1:$port/" "$site"
"$here/headers.sh" "http://127.0.0.1:$port2/games/tinyclinic/" "$site"
