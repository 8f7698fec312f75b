#!/usr/bin/env bash
# The web translator beside tinyproxy, on this machine, with web servers of
# 4 KB and 1 MB pages behind both and wrk in front of each:
#   - speed: requests per second and latency of REPEATS rounds of
#     SECONDS_EACH seconds with CONNECTIONS connections, the runs of both
#     proxies taking turns within each round: pages passed through
#     untranslated by both, and the translated form of the web translator;
#     min and median;
#   - memory: the web translator's and tinyproxy's peak resident memory in
#     the 4 KB runs, and the web translator's once it has been idle;
#   - slow clients: SLOW connections that send a byte of their head every
#     few seconds while wrk asks for pages: wrk's requests must all be
#     served;
#   - load: 1,000 concurrent connections while 1,000 malformed ones arrive;
#     nothing may be lost and the proxy must still answer afterwards;
#   - soak: every form of the 4 KB page (translated, both languages,
#     headings and anchors, untranslated) at SOAK_CONNECTIONS connections
#     each, SOAK_SECONDS a round, beside tinyproxy passing it through:
#     requests per second, peak resident memory and what was lost.
# The web translator must live through every round: the script says so
# after each, and stops at once with a message and a non-zero status when
# it has died. Run by `make bench` (as build/bench/webproxy_bench); exits
# non-zero when the proxy dies or the slow-client, load or soak test loses
# anything.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(dirname "$here")
REPEATS=${REPEATS:-5}
SECONDS_EACH=${SECONDS_EACH:-10}
CONNECTIONS=${CONNECTIONS:-50}
LOAD_CONNECTIONS=${LOAD_CONNECTIONS:-1000}
MALFORMED=${MALFORMED:-1000}
PAGE_SIZES=${PAGE_SIZES:-4096 1048576}
SLOW=${SLOW:-2000}
# The web translator gives memory back six seconds after its last connection.
IDLE_WAIT=${IDLE_WAIT:-7}
SOAK_SECONDS=${SOAK_SECONDS:-20}
SOAK_CONNECTIONS=${SOAK_CONNECTIONS:-50 200}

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

declare -A origins
for size in $PAGE_SIZES; do
  "$here/webproxy_bench_origin" "$size" >"$work/origin.$size" &
  pids+=($!)
  wait_for_file "$work/origin.$size"
  origins[$size]=$(cat "$work/origin.$size")
done

# The web translator on a session bus of its own, as COM needs one.
mkdir -p "$work/registry"
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus"
pids+=($(sed -n 2p "$work/bus"))
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus") QN_REGISTRY_DIR="$work/registry" \
  QT_QPA_PLATFORM=offscreen "$build/webproxy/server/QnPageProxy" -Startup >/dev/null 2>&1 &
webproxy_pid=$!
pids+=($webproxy_pid)
webproxy_port=$(port_of "$webproxy_pid")

# Stops the script when the web translator has died, saying how and in
# which round.
alive_after() {
  kill -0 "$webproxy_pid" 2>/dev/null && return 0
  local code=0
  wait "$webproxy_pid" 2>/dev/null || code=$?
  local how="with status $code"
  [ "$code" -gt 128 ] && how="by signal $((code - 128)) ($(kill -l $((code - 128)) 2>/dev/null || echo ?))"
  echo "webproxy_bench: FAILED: the web translator (pid $webproxy_pid) died $how during: $1" >&2
  exit 1
}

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

# wrk asks a proxy for the page by its absolute URL, or the web translator
# for the translated form under the page's name (as a browser does).
cat >"$work/proxy.lua" <<'LUA'
local target = os.getenv("TARGET")
local host = os.getenv("HOST_HEADER") or target:match("^http://([^/]+)")
request = function()
  return wrk.format("GET", target, { ["Host"] = host })
end
LUA

# The web translator's name for a page of 127.0.0.1:port in a form
# (translatepage, translatepageinterlinear, translatepagehanda, untranslated).
form_name() {
  echo "$1--127-0-0-1---3a$2.localhost:$webproxy_port"
}

# One wrk run: "requests/s p50-ms p99-ms lost". TARGET and HOST_HEADER
# (optional) say what to ask.
run_wrk() {
  local port=$1 connections=$2 seconds=$3 threads=$4
  local out
  out=$(wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 30s \
    --latency -s "$work/proxy.lua" "http://127.0.0.1:$port/")
  local rate p50 p99 errors non2xx
  rate=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p50=$(echo "$out" | awk '$1 == "50%" {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
  # wrk counts a read error for every answer that ends where the connection
  # does (rewritten pages have no length): those are no losses.
  errors=$(echo "$out" | awk '/Socket errors/ {gsub(",", ""); print $4 + $8 + $10}')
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

# Resident memory of a process in KB: now, and its peak since the last reset.
rss_now() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
rss_peak() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
rss_reset() { echo 5 >"/proc/$1/clear_refs" 2>/dev/null || true; }

echo "== webproxy_bench: $CONNECTIONS connections, $REPEATS rounds of ${SECONDS_EACH}s, proxies taking turns; load $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
for size in $PAGE_SIZES; do
  for run in webproxy tinyproxy translated; do : >"$work/$size.$run.runs"; done
  : >"$work/$size.webproxy.rss"; : >"$work/$size.tinyproxy.rss"
done
for _ in $(seq "$REPEATS"); do
  for size in $PAGE_SIZES; do
    origin=${origins[$size]}
    for run in webproxy tinyproxy translated; do
      case $run in
        webproxy) port=$webproxy_port pid=$webproxy_pid
          export TARGET="http://127.0.0.1:$origin/page.html"; unset HOST_HEADER ;;
        tinyproxy) port=$tiny_port pid=$tiny_pid
          export TARGET="http://127.0.0.1:$origin/page.html"; unset HOST_HEADER ;;
        translated) port=$webproxy_port pid=$webproxy_pid
          export TARGET="/page.html" HOST_HEADER="$(form_name translatepage "$origin")" ;;
      esac
      # The web translator's peak starts from what it holds once idle, not
      # from what the run before (a translated 1 MB page) still keeps.
      [ "$run" = webproxy ] && sleep "$IDLE_WAIT"
      rss_reset "$pid"
      run_wrk "$port" "$CONNECTIONS" "$SECONDS_EACH" 2 >>"$work/$size.$run.runs"
      alive_after "$run, $size-byte page, $CONNECTIONS connections"
      [ "$run" != translated ] && rss_peak "$pid" >>"$work/$size.$run.rss"
    done
  done
done
for size in $PAGE_SIZES; do
  for run in webproxy tinyproxy translated; do
    label="$run $size B"
    printf '%-26s requests/s: %s\n' "$label" "$(awk '{print $1}' "$work/$size.$run.runs" | min_median)"
    printf '%-26s p50 ms:     %s\n' "$label" "$(awk '{print $2}' "$work/$size.$run.runs" | min_median)"
    printf '%-26s p99 ms:     %s\n' "$label" "$(awk '{print $3}' "$work/$size.$run.runs" | min_median)"
    printf '%-26s lost:       %s\n' "$label" "$(awk '{s += $4} END {print s}' "$work/$size.$run.runs")"
    [ "$run" != translated ] &&
      printf '%-26s peak RSS KB: %s\n' "$label" "$(min_median <"$work/$size.$run.rss")"
  done
done
# The web translator gives memory back once its idle threads have ended
# too, six seconds after the last connection.
sleep $((IDLE_WAIT + 3))
printf '%-26s RSS KB once idle: %s (tinyproxy %s)\n' "webproxy" "$(rss_now "$webproxy_pid")" "$(rss_now "$tiny_pid")"

# Connections that send their head a byte at a time, a few seconds apart,
# and come again when closed.
slow_clients() {
  python3 - "$1" "$SLOW" "$2" <<'PY'
import asyncio, sys, time
port, count, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
end = time.monotonic() + seconds
async def one():
    while time.monotonic() < end:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            for byte in b"GET http://127.0.0.1/ HTTP/1.1\r\nX-Slow: " + b"y" * 1000:
                if time.monotonic() >= end:
                    break
                writer.write(bytes([byte]))
                await writer.drain()
                await asyncio.sleep(3)
            writer.close()
        except OSError:
            await asyncio.sleep(0.5)
async def main():
    await asyncio.gather(*(one() for _ in range(count)))
asyncio.run(main())
PY
}

small=${PAGE_SIZES%% *}
echo "== webproxy_bench: $SLOW slow clients beside wrk ($CONNECTIONS connections, ${small}-byte page); load $(cut -d' ' -f1-3 /proc/loadavg)"
export TARGET="http://127.0.0.1:${origins[$small]}/page.html"; unset HOST_HEADER
for proxy in webproxy tinyproxy; do
  [ "$proxy" = tinyproxy ] && port=$tiny_port || port=$webproxy_port
  slow_clients "$port" $((SECONDS_EACH * 2 + 5)) &
  slow=$!
  sleep 3
  result=$(run_wrk "$port" "$CONNECTIONS" $((SECONDS_EACH * 2)) 2)
  wait "$slow" || true
  alive_after "slow clients beside wrk"
  read -r rate p50 p99 lost <<<"$result"
  printf '%-10s requests/s %s, p50 %s ms, p99 %s ms, lost %s\n' "$proxy" "$rate" "$p50" "$p99" "$lost"
  if [ "$proxy" = webproxy ] && [ "$lost" != 0 ]; then
    status=1
  fi
done

echo "== webproxy_bench: load, $LOAD_CONNECTIONS concurrent and $MALFORMED malformed connections"
for proxy in webproxy tinyproxy; do
  [ "$proxy" = tinyproxy ] && port=$tiny_port || port=$webproxy_port
  malformed "$port" &
  junk=$!
  result=$(run_wrk "$port" "$LOAD_CONNECTIONS" 15 4)
  wait "$junk" || true
  alive_after "$LOAD_CONNECTIONS connections beside $MALFORMED malformed ones"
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
echo "== webproxy_bench: soak, every form of the ${small}-byte page, ${SOAK_SECONDS}s a round at $SOAK_CONNECTIONS connections; load $(cut -d' ' -f1-3 /proc/loadavg)"
origin=${origins[$small]}
for connections in $SOAK_CONNECTIONS; do
  for form in translatepage translatepageinterlinear translatepagehanda untranslated tinyproxy; do
    if [ "$form" = tinyproxy ]; then
      port=$tiny_port pid=$tiny_pid
      export TARGET="http://127.0.0.1:$origin/page.html"; unset HOST_HEADER
    else
      port=$webproxy_port pid=$webproxy_pid
      export TARGET="/page.html" HOST_HEADER="$(form_name "$form" "$origin")"
    fi
    rss_reset "$pid"
    result=$(run_wrk "$port" "$connections" "$SOAK_SECONDS" 2)
    [ "$form" != tinyproxy ] && alive_after "the soak of $form at $connections connections"
    read -r rate p50 p99 lost <<<"$result"
    printf '%-24s %3s connections: requests/s %s, p50 %s ms, p99 %s ms, lost %s, peak RSS KB %s%s\n' \
      "$form" "$connections" "$rate" "$p50" "$p99" "$lost" "$(rss_peak "$pid")" \
      "$([ "$form" != tinyproxy ] && echo ', web translator alive')"
    if [ "$form" != tinyproxy ] && [ "$lost" != 0 ]; then
      status=1
    fi
  done
done
echo "webproxy_bench: the web translator lived through every round"
exit $status
