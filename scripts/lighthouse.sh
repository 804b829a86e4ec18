#!/usr/bin/env bash
# Lighthouse's four scores (performance, accessibility, best practices, SEO) for the built page
# (build-web/site), served from 127.0.0.1 by Python's plain server, on a desktop and on a phone,
# with the audits that fell short. What depends on the server rather than the page's files
# (compression, cache lifetimes) shows there too: the plain server sets neither.
# usage: scripts/lighthouse.sh [SITE]   (after `cmake --build --preset web`; needs Chromium and npm)
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
(cd scripts/lighthouse && npm ci --no-audit --no-fund --loglevel=error)
out=$(mktemp -d)
/usr/bin/python3 -m http.server 0 --bind 127.0.0.1 --directory "$site" > "$out/server.log" 2>&1 &
server=$!
trap 'kill $server; rm -rf "$out"' EXIT
for _ in $(seq 50); do grep -q "port" "$out/server.log" && break; sleep 0.1; done
port=$(grep -o 'port [0-9]*' "$out/server.log" | head -1 | cut -d' ' -f2)
for form in desktop mobile; do
  preset=()
  [[ $form == desktop ]] && preset=(--preset=desktop)
  CHROME_PATH=/usr/bin/chromium scripts/lighthouse/node_modules/.bin/lighthouse "http://127.0.0.1:$port/" "${preset[@]}" \
    --chrome-flags="--headless=new --no-sandbox" --output=json --output-path="$out/$form.json" --quiet
  node -e '
    const r = require(process.argv[1]), c = r.categories;
    console.log(process.argv[2] + ": " + Object.keys(c).map(k => k + " " + Math.round(c[k].score * 100)).join(", "));
    for (const [id, a] of Object.entries(r.audits))
      if (a.score !== null && a.score < 1 && !["informative", "manual", "notApplicable"].includes(a.scoreDisplayMode))
        console.log("  short: " + id + " " + (a.displayValue || ""));' "$out/$form.json" "$form"
done
