#!/usr/bin/env bash
# The published transcript page: a 3-hour session with 3,000 rows and 40,000
# words opened in headless chromium (time to ready, cost of a time update).
# The words' times against the truth: publish_words.sh.
#
#   bash bench/publish.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
driver="$build/bench/publish_page_driver"
if [ ! -x "$driver" ] || [ ! -d "$here/../tests/publish/node_modules/puppeteer-core" ]; then
  echo "publish: $driver or puppeteer-core missing (make build; scripts/deps.sh)"
  exit 0
fi
# Three hours of near-silence, small: 6 kbit/s Opus.
ffmpeg -nostdin -loglevel error -y -f lavfi -i "anoisesrc=r=8000:a=0.001" -t 10800 -ac 1 \
  -c:a libopus -b:a 6k "$dir/seduta.ogg"
"$driver" "$dir/pagina" "$dir/seduta.ogg" 3000 14 10800 | sed 's/^/page: /'
node "$here/publish_page.js" "$dir/pagina" | sed 's/^/  /'
