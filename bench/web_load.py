#!/usr/bin/env python3
"""The web page's load and frame benchmark, two builds side by side in one
run: a page as it was (--before DIR, e.g. a build of an older tree) and the
page as built now (--after DIR, build/web/page). Both in Debian's headless
Chromium, each visit with an empty profile, served as scripts/web.sh serves
(precompressed copies are sent where the folder has them).

For each page:
- first visit over a simulated 10 Mbit/s line (20 ms each way): the time
  from navigation to the first frame on the canvas, and the bytes that came
  over the line before it (Resource Timing's transfer sizes);
- warm start with the network off: once the page says it is kept for
  offline play, the server is stopped and the page reloaded; the time to
  its first frame (a page that is not kept does not start);
- the game's own work per frame at free play's peak (the path in and the
  taps of bench/freeplay_peak.script, in real time on the line of this
  machine, no throttling): each animation frame callback's time, p50 and
  p99, from 24 s to the end of the taps. This machine draws WebGL in
  software, so the figures are this machine's, for the comparison.

usage: web_load.py --before DIR --after DIR [--mbit 10] [--play-until 40]
"""
import argparse
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))

from browser_support import browser, serve, wait_for  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

PEAK_SCRIPT = os.path.join(HERE, "freeplay_peak.script")

# Every animation frame callback, timed: the game's frame is one of them.
FRAME_HOOK = """
window.zeffoloFrameWork = [];
var ask = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = function (callback) {
  return ask(function (now) {
    var start = performance.now();
    callback(now);
    window.zeffoloFrameWork.push([start, performance.now() - start]);
  });
};
"""

FIRST_FRAME = ("return window.Module && Module.zeffoloPage && Module.zeffoloPage.firstFrameMs >= 0"
               " && Module.zeffoloPage.firstFrameMs")
BYTES_BEFORE = """
var until = arguments[0];
var nav = performance.getEntriesByType('navigation')[0];
var bytes = nav ? nav.transferSize : 0;
performance.getEntriesByType('resource').forEach(function (r) {
  if (r.responseEnd <= until) bytes += r.transferSize;
});
return bytes;
"""


def throttle(driver, mbit, offline=False):
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": offline, "latency": 20,
        "downloadThroughput": mbit * 1e6 / 8, "uploadThroughput": mbit * 1e6 / 8})


def cold_and_warm(page, mbit):
    server = serve(page)
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    driver = browser()
    result = {}
    try:
        throttle(driver, mbit)
        driver.get(url)
        first = wait_for(driver, FIRST_FRAME, "the first frame", seconds=120)
        result["first_frame_ms"] = first
        result["bytes_before_first_frame"] = driver.execute_script(BYTES_BEFORE, first)
        kept = False
        end = time.time() + 120
        while time.time() < end:
            if driver.execute_script("return !!(Module.zeffoloPage.offlineReady)"):
                kept = True
                break
            if driver.execute_script("return !('offlineReady' in Module.zeffoloPage)") and \
                    time.time() > end - 100:
                break  # a page with no offline keeping
            time.sleep(0.2)
        server.shutdown()
        server.server_close()
        if kept:
            driver.get(url)
            try:
                result["warm_offline_ms"] = wait_for(driver, FIRST_FRAME, "the warm start", 20)
            except SystemExit:
                result["warm_offline_ms"] = None
        else:
            result["warm_offline_ms"] = None
    finally:
        driver.quit()
        server.shutdown()
    return result


def peak_taps(until):
    taps = []
    with open(PEAK_SCRIPT, encoding="utf-8") as f:
        for line in f:
            bits = line.split()
            if len(bits) == 5 and bits[0] == "at" and bits[2] == "tap" and float(bits[1]) <= until:
                taps.append((float(bits[1]), float(bits[3]), float(bits[4])))
    return taps


def frame_work(page, until):
    server = serve(page)
    url = "http://127.0.0.1:%d/index.html?seed=7" % server.server_address[1]
    driver = browser()
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_HOOK})
        driver.get(url)
        wait_for(driver, FIRST_FRAME, "the first frame")
        canvas = driver.find_element(By.ID, "canvas")
        w, h = driver.execute_script(
            "var r = arguments[0].getBoundingClientRect(); return [r.width, r.height]", canvas)
        peak_from = None
        for at, x, y in peak_taps(until):
            while driver.execute_script("return Module._zeffolo_time()") < at:
                time.sleep(0.005)
            if at >= 24.0 and peak_from is None:
                peak_from = driver.execute_script("return performance.now()")
            dx = int(round((x / 1024.0 - 0.5) * w))
            dy = int(round(((768.0 - y) / 768.0 - 0.5) * h))
            ActionChains(driver).move_to_element_with_offset(canvas, dx, dy).click().perform()
        work = driver.execute_script("return window.zeffoloFrameWork")
    finally:
        driver.quit()
        server.shutdown()
    times = sorted(d for t, d in work if peak_from is not None and t >= peak_from)
    if not times:
        return {"frames": 0}

    def pct(p):
        return times[min(len(times) - 1, int(p * len(times)))]
    return {"frames": len(times), "p50_ms": pct(0.5), "p99_ms": pct(0.99)}


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", required=True)
    parser.add_argument("--mbit", type=float, default=10.0)
    parser.add_argument("--play-until", type=float, default=40.0)
    args = parser.parse_args()
    rows = {}
    for name, page in (("before", args.before), ("after", args.after)):
        load = cold_and_warm(os.path.abspath(page), args.mbit)
        frames = frame_work(os.path.abspath(page), args.play_until)
        rows[name] = dict(load, **frames)
        print("web bench: %s: %s" % (name, json.dumps(rows[name])), file=sys.stderr)
    print("web bench: %-44s %14s %14s" % ("", "before", "after"))
    for key, label, scale in (
            ("bytes_before_first_frame", "bytes before the first frame (MB)", 1e-6),
            ("first_frame_ms", "first frame at %g Mbit/s (s)" % args.mbit, 1e-3),
            ("warm_offline_ms", "warm start, network off (s)", 1e-3),
            ("p50_ms", "frame work at free play's peak, p50 (ms)", 1),
            ("p99_ms", "frame work at free play's peak, p99 (ms)", 1)):
        cells = []
        for name in ("before", "after"):
            v = rows[name].get(key)
            cells.append("%14s" % ("no start" if v is None else "%.2f" % (v * scale)))
        print("web bench: %-44s %s" % (label, " ".join(cells)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
