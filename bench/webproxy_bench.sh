#!/usr/bin/env bash
# The web translator beside tinyproxy, on this machine, with one web server
# behind both and wrk in front of each:
#   - pass-through speed: requests per second and latency, REPEATS runs of
#     SECONDS_EACH seconds with CONNECTIONS connections; min and median;
#   - load: 1,000 concurrent connections while 1,000 malformed ones arrive;
#     nothing may be lost and the proxy must still answer afterwards.
# Run by `make bench` (as build/bench/webproxy_bench); exits non-zero when
# the load test loses anything.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(dirname "$here")
REPEATS=${REPEATS:-5}
SECONDS_EACH=${SECONDS_EACH:-10}
CONNECTIONS=${CONNECTIONS:-50}
LOAD_CONNECTIONS=${LOAD_CONNECTIONS:-1000}
MALFORMED=${MALFORMED:-1000}
PAGE_BYTES=${PAGE_BYTES:-4096}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wait_for_file() {
  for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done
  echo "webproxy_bench: $1 did not appear" >&2; return 1
}

# A port that nothing listens on now.
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# The port a process listens on.
port_of() {
  for _ in $(seq 200); do
    port=$(ss -ltnpH 2>/dev/null | grep "pid=$1," | awk '{print $4}' | sed 's/.*://' | head -1)
    [ -n "$port" ] && { echo "$port"; return 0; }
    sleep 0.05
  done
  echo "webproxy_bench: process $1 listens nowhere" >&2; return 1
}

"$here/webproxy_bench_origin" "$PAGE_BYTES" >"$work/origin.port" &
pids+=($!)
wait_for_file "$work/origin.port"
origin=$(cat "$work/origin.port")
target="http://127.0.0.1:$origin/page.html"

# The web translator on a session bus of its own, as COM needs one.
mkdir -p "$work/registry"
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus"
pids+=($(sed -n 2p "$work/bus"))
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus") QN_REGISTRY_DIR="$work/registry" \
  QT_QPA_PLATFORM=offscreen "$build/webproxy/server/QnPageProxy" -Startup >/dev/null 2>&1 &
webproxy_pid=$!
pids+=($webproxy_pid)
webproxy_port=$(port_of "$webproxy_pid")

tiny_port=$(free_port)
cat >"$work/tinyproxy.conf" <<CONF
Port $tiny_port
Listen 127.0.0.1
Timeout 600
MaxClients 2000
LogLevel Critical
LogFile "$work/tinyproxy.log"
Allow 127.0.0.1
DisableViaHeader Yes
XTinyproxy No
CONF
tinyproxy -d -c "$work/tinyproxy.conf" >/dev/null 2>&1 &
tiny_pid=$!
pids+=($tiny_pid)
port_of "$tiny_pid" >/dev/null

# wrk asks a proxy for the page by its absolute URL.
cat >"$work/proxy.lua" <<'LUA'
local target = os.getenv("TARGET")
local host = target:match("^http://([^/]+)")
request = function()
  return wrk.format("GET", target, { ["Host"] = host })
end
LUA

# One wrk run: "requests/s p50-ms p99-ms lost".
run_wrk() {
  local port=$1 connections=$2 seconds=$3 threads=$4
  local out
  out=$(TARGET="$target" wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 30s \
    --latency -s "$work/proxy.lua" "http://127.0.0.1:$port/")
  local rate p50 p99 errors non2xx
  rate=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p50=$(echo "$out" | awk '$1 == "50%" {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
  errors=$(echo "$out" | awk '/Socket errors/ {gsub(",", ""); print $4 + $6 + $8 + $10}')
  non2xx=$(echo "$out" | awk '/Non-2xx/ {print $5}')
  echo "$rate $(to_ms "$p50") $(to_ms "$p99") $(( ${errors:-0} + ${non2xx:-0} ))"
}

to_ms() {
  case "$1" in
    *us) awk -v v="${1%us}" 'BEGIN {printf "%.3f", v / 1000}' ;;
    *ms) echo "${1%ms}" ;;
    *s) awk -v v="${1%s}" 'BEGIN {printf "%.3f", v * 1000}' ;;
    *) echo "$1" ;;
  esac
}

# min and median of a list of numbers.
min_median() {
  sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "min %s median %s", v[1], m}'
}

# Connections that send what no browser sends: noise, heads cut off and
# left open, overlong lines, too many headers, tunnels, resets.
malformed() {
  python3 - "$1" "$MALFORMED" <<'PY'
import asyncio, os, random, sys
port, count = int(sys.argv[1]), int(sys.argv[2])
kinds = [
    lambda: os.urandom(random.randint(1, 2000)),
    lambda: b"GET http://127.0.0.1/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ",
    lambda: b"GET http://127.0.0.1/ HTTP/1.1\r\nX: " + b"v" * 20000 + b"\r\n\r\n",
    lambda: b"GET http://127.0.0.1/ HTTP/1.1\r\n" + b"".join(b"X-%d: v\r\n" % i for i in range(300)) + b"\r\n",
    lambda: b"CONNECT 127.0.0.1:443 HTTP/1.1\r\n\r\n",
    lambda: b"GET http://127.0.0.1:80abc/ HTTP/1.1\r\n\r\n",
    lambda: b"POST http://127.0.0.1/ HTTP/1.1\r\nContent-Length: 999999999\r\n\r\nabc",
    lambda: b"",
]
async def one(i):
    try:
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
        writer.write(kinds[i % len(kinds)]())
        await writer.drain()
        if i % len(kinds) == 1:
            await asyncio.sleep(3)
        try:
            await asyncio.wait_for(reader.read(65536), 5)
        except asyncio.TimeoutError:
            pass
        writer.close()
    except OSError:
        pass
async def main():
    await asyncio.gather(*(one(i) for i in range(count)))
asyncio.run(main())
PY
}

echo "== webproxy_bench: pass-through of a $PAGE_BYTES-byte page, $CONNECTIONS connections, $REPEATS x ${SECONDS_EACH}s"
status=0
for proxy in webproxy tinyproxy; do
  [ "$proxy" = tinyproxy ] && port=$tiny_port || port=$webproxy_port
  run_wrk "$port" "$CONNECTIONS" 2 2 >/dev/null
  : >"$work/$proxy.runs"
  for _ in $(seq "$REPEATS"); do
    run_wrk "$port" "$CONNECTIONS" "$SECONDS_EACH" 2 >>"$work/$proxy.runs"
  done
  printf '%-10s requests/s: %s\n' "$proxy" "$(awk '{print $1}' "$work/$proxy.runs" | min_median)"
  printf '%-10s p50 ms:     %s\n' "$proxy" "$(awk '{print $2}' "$work/$proxy.runs" | min_median)"
  printf '%-10s p99 ms:     %s\n' "$proxy" "$(awk '{print $3}' "$work/$proxy.runs" | min_median)"
  lost=$(awk '{s += $4} END {print s}' "$work/$proxy.runs")
  printf '%-10s lost:       %s\n' "$proxy" "$lost"
done

echo "== webproxy_bench: load, $LOAD_CONNECTIONS concurrent and $MALFORMED malformed connections"
for proxy in webproxy tinyproxy; do
  [ "$proxy" = tinyproxy ] && port=$tiny_port || port=$webproxy_port
  malformed "$port" &
  junk=$!
  result=$(run_wrk "$port" "$LOAD_CONNECTIONS" 15 4)
  wait "$junk" || true
  after=$(run_wrk "$port" 1 1 1)
  read -r rate p50 p99 lost <<<"$result"
  read -r _ _ _ lost_after <<<"$after"
  answering=$([ "$(awk '{print $1}' <<<"$after")" != "0" ] && [ "$lost_after" = 0 ] && echo yes || echo no)
  printf '%-10s requests/s %s, p50 %s ms, p99 %s ms, lost %s, still answering: %s\n' \
    "$proxy" "$rate" "$p50" "$p99" "$lost" "$answering"
  if [ "$proxy" = webproxy ] && { [ "$lost" != 0 ] || [ "$answering" != yes ]; }; then
    status=1
  fi
done
exit $status
