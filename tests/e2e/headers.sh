#!/usr/bin/env bash
# What a host sends for the site, checked with curl: the types, the caching (a year for the files
# named by their content, revalidation for the rest), the brotli and gzip copies each with an
# ETag of its own that revalidates, byte ranges of the plain file, and a 404 (not the page) for
# a missing file. Used against server.js (run.sh) and against nginx with its shipped config.
#   tests/e2e/headers.sh URL SITE_DIR
set -euo pipefail
url="${1:?usage: headers.sh URL SITE_DIR}"
site="${2:?usage: headers.sh URL SITE_DIR}"
url="${url%/}/"
failures=0
fail() { echo "headers: $*" >&2; failures=$((failures + 1)); }

# The answer's status line and headers, lower-cased names: head PATH [curl options...]
head_of() {
  local p="$1"
  shift
  curl -sS -o /dev/null -D - "$@" "$url$p" | tr -d '\r' | sed -E 's/^([A-Za-z-]+):/\L\1:/'
}
status() { sed -n '1s/^HTTP\/[0-9.]* \([0-9]*\).*/\1/p' <<<"$1"; }
header() { sed -n "s/^$2: //p" <<<"$1" | head -1; }
expect() {  # expect WHAT GOT PATTERN
  [[ "$2" =~ $3 ]] || fail "$1: got '${2}', expected /$3/"
}

wasm=$(sed -n 's/.*"wasm": "\([^"]*\)".*/\1/p' "$site/build.json" | head -1)
rest=$(sed -n 's/.*"rest": "\([^"]*\)".*/\1/p' "$site/build.json" | head -1)
pack=$(sed -n 's/.*"file": "\([^"]*\)".*/\1/p' "$site/build.json" | head -1)
if [ -z "$wasm" ] || [ -z "$rest" ] || [ -z "$pack" ]; then
  echo "headers: no build.json in $site" >&2
  exit 1
fi

# Types and caching.
while read -r p type cache; do
  h=$(head_of "$p")
  expect "$p status" "$(status "$h")" '^200$'
  expect "$p type" "$(header "$h" content-type)" "^$type"
  expect "$p cache-control" "$(header "$h" cache-control)" "$cache"
  expect "$p nosniff" "$(header "$h" x-content-type-options)" '^nosniff$'
done <<EOT
./ text/html ^no-cache$
index.html text/html ^no-cache$
build.json application/json ^no-cache$
sw.js (text|application)/javascript ^no-cache$
manifest.webmanifest application/manifest\+json ^no-cache$
favicon.ico image/(x-icon|vnd.microsoft.icon) ^no-cache$
icon-maskable-512.png image/png ^no-cache$
notices.txt text/plain ^no-cache$
$wasm application/wasm max-age=31536000.*immutable|immutable.*max-age=31536000
$rest application/wasm max-age=31536000.*immutable|immutable.*max-age=31536000
$pack application/octet-stream max-age=31536000.*immutable|immutable.*max-age=31536000
EOT

# One ETag per encoding, each revalidating its own body.
declare -A tags
for coding in identity gzip br; do
  h=$(head_of "$wasm" -H "Accept-Encoding: $coding")
  got=$(header "$h" content-encoding)
  expect "$wasm $coding encoding" "${got:-identity}" "^$coding$"
  expect "$wasm $coding vary" "$(header "$h" vary)" 'Accept-Encoding'
  tags[$coding]=$(header "$h" etag)
  expect "$wasm $coding etag" "${tags[$coding]}" '^"[^"]+"$'
  again=$(head_of "$wasm" -H "Accept-Encoding: $coding" -H "If-None-Match: ${tags[$coding]}")
  expect "$wasm $coding revalidation" "$(status "$again")" '^304$'
done
if [ "${tags[identity]}" = "${tags[gzip]}" ] || [ "${tags[gzip]}" = "${tags[br]}" ] ||
  [ "${tags[identity]}" = "${tags[br]}" ]; then
  fail "the ETags are not one per encoding: ${tags[*]}"
fi
stale=$(head_of "$wasm" -H "Accept-Encoding: br" -H "If-None-Match: ${tags[gzip]}")
expect "$wasm br with the gzip ETag" "$(status "$stale")" '^200$'

# A resumed download: a range of the plain file.
size=$(stat -c %s "$site/$pack")
h=$(head_of "$pack" -H "Range: bytes=100-")
expect "$pack range status" "$(status "$h")" '^206$'
expect "$pack content-range" "$(header "$h" content-range)" "^bytes 100-$((size - 1))/$size$"
expect "$pack range length" "$(header "$h" content-length)" "^$((size - 100))$"
body=$(curl -sS -H "Range: bytes=100-" "$url$pack" | cmp - <(tail -c +101 "$site/$pack") && echo same)
expect "$pack range body" "$body" '^same$'

# A missing file, a content-named one included, is a 404, never the page.
for p in missing.txt tinyclinic.0000000000.wasm; do
  h=$(head_of "$p")
  expect "$p status" "$(status "$h")" '^404$'
done

[ "$failures" -eq 0 ] || { echo "headers: $failures check(s) failed against $url" >&2; exit 1; }
echo "headers: every check passed against $url"
