#!/usr/bin/env python3
"""The web page as a tablet app, in Debian's headless Chromium, on the real
compiled game (build/web/page). Each check starts a browser of its own with
an empty profile: a first visit. The checks:

- offline: one visit, then the server is gone; the reload plays the title
  screen, goes into free play and pops balloons, the pops sound, and the
  device language's voices are there;
- the title music sounds after the first tap of a first visit, not before;
- a download that fails (the wasm, the title screen's files, the files
  behind it, their index) shows the message, and its retry brings the game;
- many taps made inside one frame all reach the game in that frame;
- a save after the site's storage was cleared lands on a new connection;
  a save the browser refuses is reported as failed by whenSaved();
- after Leave -> Yes the page says goodbye and how to come back, and its
  button brings the game back;
- on a device pixel ratio 2 screen the canvas has the device's pixels;
- the language a parent chooses by touch in the settings popup survives a
  reload and its voices are fetched and used.

usage: app_test.py --page DIR --out DIR
"""
import argparse
import json
import os
import time

from browser_support import browser, fail, serve, wait_for
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

FRAME = 1.0 / 60.0
HERE = os.path.dirname(os.path.abspath(__file__))
FREEPLAY_SCRIPT = os.path.join(HERE, "..", "game", "play", "freeplay.script")
# The desktop's own seed, which the free-play script's taps were made for.
FREEPLAY_SEED = 5489
POP_SOUND = "balloon tap.mp3"


def fixed_url(server, seed=7, extra=""):
    return "http://127.0.0.1:%d/index.html?fixed=1&hold=0&seed=%d%s" % (
        server.server_address[1], seed, extra)


def records(driver):
    return [json.loads(t) for t in driver.execute_script("return Module.zeffoloPage.events")]


def hold_at(driver, at):
    driver.execute_script("Module._zeffolo_hold_at(arguments[0])", at)
    wait_for(driver, "return Math.abs(Module._zeffolo_time() - %r) < %r" % (at, FRAME / 2),
             "game time %.3f" % at)


def offset(driver, point):
    canvas = driver.find_element(By.ID, "canvas")
    w, h = driver.execute_script(
        "var r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", canvas)
    return canvas, int(round((point[0] / 1024.0 - 0.5) * w)), \
        int(round(((768.0 - point[1]) / 768.0 - 0.5) * h))


def press(driver, point):
    canvas, dx, dy = offset(driver, point)
    ActionChains(driver).move_to_element_with_offset(canvas, dx, dy).click_and_hold().perform()


def release(driver):
    ActionChains(driver).release().perform()


def tap(driver, point, at):
    """Down in the frame at `at`, up in the next, as the desktop's script taps."""
    press(driver, point)
    hold_at(driver, at + FRAME)
    release(driver)


def start(driver, url):
    driver.get(url)
    wait_for(driver, "return window.Module && Module.zeffoloPage && Module.zeffoloPage.running &&"
                     " Module.zeffoloPage.complete", "the game and all its files")


def script_taps(path, until):
    taps = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            bits = line.split()
            if len(bits) == 5 and bits[0] == "at" and bits[2] == "tap" and float(bits[1]) <= until:
                taps.append((float(bits[1]), (float(bits[3]), float(bits[4]))))
    return taps


# Every sound source the page starts, with its length: what reaches the
# speaker, whichever build of the page it is.
SOURCES_HOOK = """
window.zeffoloSources = [];
var start = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function () {
  window.zeffoloSources.push({seconds: this.buffer ? this.buffer.duration : 0,
                              running: this.context.state});
  return start.apply(this, arguments);
};
"""


def hooked_browser(**kw):
    driver = browser(**kw)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": SOURCES_HOOK})
    return driver


def check_offline(page, out):
    server = serve(page)
    # A French device: its voices are fetched, and kept too.
    url = fixed_url(server, FREEPLAY_SEED, "&offline=1&lang=fr")
    driver = hooked_browser()
    try:
        start(driver, url)
        hold_at(driver, 1.0)
        wait_for(driver, "return Module.zeffoloPage.voicePacks.fr === 'ready'", "the French voices")
        wait_for(driver, "return Module.zeffoloPage.offlineReady", "the page kept for offline play",
                 seconds=60)
        # What a tablet's "Add to home screen" asks of a page.
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        if errors.get("installabilityErrors"):
            fail("the page cannot be installed: %s" % errors["installabilityErrors"])
        manifest = json.loads(driver.execute_cdp_cmd("Page.getAppManifest", {})["data"])
        shape = (manifest.get("name"), manifest.get("display"), manifest.get("orientation"))
        if shape != ("Zeffolo", "fullscreen", "landscape"):
            fail("the page's manifest says %s" % (shape,))
        server.shutdown()
        server.server_close()
        start(driver, url)
        if not driver.execute_script("return !!navigator.serviceWorker.controller"):
            fail("offline, the page did not come from its service worker")
        hold_at(driver, 1.0)
        wait_for(driver, "return Module.zeffoloPage.voicePacks.fr === 'ready'",
                 "the French voices offline", seconds=10)
        taps = script_taps(FREEPLAY_SCRIPT, 28.0)
        for at, point in taps:
            hold_at(driver, at)
            tap(driver, point, at)
        hold_at(driver, 29.0)
        events = records(driver)
        scenes = [e["name"] for e in events if e["kind"] == "scene" and e.get("change") == "run"
                  or e["kind"] == "scene" and e.get("change") == "replace"]
        pops = [e for e in events if e["kind"] == "effect" and e["file"] == POP_SOUND]
        if "Main_Screen" not in scenes or "Normal_View" not in scenes:
            fail("offline, the page showed %s, not the title screen and free play" % scenes)
        if not pops:
            fail("offline, no balloon popped (no \"%s\")" % POP_SOUND)
        wait_for(driver, "return Module.zeffoloAudio.state().sounded.some(function (p) {"
                         " return p.indexOf(%s) >= 0; })" % json.dumps(POP_SOUND),
                 "a pop's sound offline", seconds=10)
        driver.save_screenshot(os.path.join(out, "offline_freeplay.png"))
        print("web app test: installable (%s, %s, %s); offline, the reload plays the title screen"
              " and free play; %d pops, and they sound" % (shape + (len(pops),)))
    finally:
        driver.quit()
        server.shutdown()


def check_music_first_tap(page, out):
    server = serve(page)
    url = "http://127.0.0.1:%d/index.html?events=1" % server.server_address[1]
    driver = hooked_browser()
    try:
        driver.get(url)
        wait_for(driver, "return window.Module && Module.zeffoloPage &&"
                         " Module.zeffoloPage.events.some(function (t) {"
                         " return t.indexOf('\"kind\":\"music\"') >= 0; })",
                 "the title music to be asked for")
        time.sleep(0.5)
        long_sources = "return window.zeffoloSources.filter(function (s) { return s.seconds > 5; }).length"
        if driver.execute_script(long_sources):
            fail("the music sounds before any tap")
        # A tap on the sky, away from every button.
        canvas, dx, dy = offset(driver, (80, 700))
        ActionChains(driver).move_to_element_with_offset(canvas, dx, dy).click().perform()
        wait_for(driver, long_sources, "the title music after the first tap", seconds=10)
        print("web app test: the title music starts with the first tap of a first visit")
    finally:
        driver.quit()
        server.shutdown()


# What fails, and how often before it works: the page's own files.
FAILURES = [("/zeffolo.wasm", 503), ("/assets-title.bin", 503), ("/assets.json", 503),
            ("/assets-rest.bin", 500)]


def check_failed_download(page, out):
    for path, status in FAILURES:
        failing = {"on": True}
        server = serve(page, fail=lambda p, path=path, status=status:
                       status if failing["on"] and p == path else None)
        driver = browser()
        try:
            driver.get("http://127.0.0.1:%d/index.html?events=1" % server.server_address[1])
            wait_for(driver, "return !document.getElementById('failed').hidden",
                     "the message that %s did not load" % path, seconds=30)
            text = driver.find_element(By.ID, "failed").text
            if "could not load" not in text or "Try again" not in text:
                fail("the failure of %s says %r" % (path, text))
            if driver.execute_script("return !document.getElementById('loading').hidden"):
                fail("with %s failed the page still says it is on its way" % path)
            driver.save_screenshot(os.path.join(out, "failed%s.png" % path.replace("/", "_")))
            failing["on"] = False
            driver.find_element(By.ID, "retry").click()
            wait_for(driver, "return Module.zeffoloPage.complete && Module.zeffoloPage.framesShown > 0",
                     "the game after the retry of %s" % path, seconds=30)
            if not driver.execute_script("return document.getElementById('failed').hidden"):
                fail("after the retry of %s the message stays" % path)
        finally:
            driver.quit()
            server.shutdown()
    print("web app test: a failed %s each shows the message, and the retry brings the game" %
          ", ".join(p for p, _ in FAILURES))


def check_many_taps(page, out):
    server = serve(page)
    driver = browser()
    try:
        start(driver, fixed_url(server))
        at = 6.5  # the title screen, which takes touches by now
        hold_at(driver, at)
        taps = 40
        chain = ActionChains(driver)
        canvas, dx, dy = offset(driver, (80, 700))
        chain.move_to_element_with_offset(canvas, dx, dy)
        for _ in range(taps):
            chain.click()
        chain.perform()
        hold_at(driver, at + FRAME)
        touches = [e for e in records(driver) if e["kind"] == "touch"]
        in_frame = [e for e in touches if abs(e["t"] - at) < FRAME / 2]
        if len(in_frame) != 2 * taps or len(touches) != 2 * taps:
            fail("%d taps made in one frame: %d touches reached the game in it, %d in all" %
                 (taps, len(in_frame), len(touches)))
        phases = [e["phase"] for e in in_frame]
        if phases != [0, 2] * taps:
            fail("the taps of one frame arrived out of order: %s" % phases)
        print("web app test: %d taps made in one frame all reach the game in that frame" % taps)
    finally:
        driver.quit()
        server.shutdown()


FLUSH = """
var done = arguments[arguments.length - 1];
// What the game's store does at a flush: a whole new file renamed over it.
var text = FS.readFile('/data/settings.json', {encoding: 'utf8'});
FS.writeFile('/data/settings.json.tmp', text);
FS.rename('/data/settings.json.tmp', '/data/settings.json');
Module.zeffoloPage.whenSaved().then(function () { done({saved: true, text: text}); },
                                    function (e) { done({saved: false, error: String(e)}); });
"""


def check_saves(page, out):
    server = serve(page)
    url = fixed_url(server)
    driver = browser()
    try:
        start(driver, url)
        hold_at(driver, 1.0)
        driver.execute_async_script("Module.zeffoloPage.whenSaved().then(arguments[0])")
        origin = "http://127.0.0.1:%d" % server.server_address[1]
        # A parent clears the site's storage while the game runs.
        driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                               {"origin": origin, "storageTypes": "indexeddb"})
        time.sleep(0.3)
        got = driver.execute_async_script(FLUSH)
        if not got["saved"]:
            fail("after the storage was cleared a save failed: %s" % got.get("error"))
        start(driver, url)
        kept = driver.execute_script("return Module.zeffoloPage.storedAtStart")
        if kept is None or json.loads(kept) != json.loads(got["text"]):
            fail("a save reported done after the storage was cleared is not in it: %r" % kept)
        # The browser refuses every connection: the save says it failed.
        driver.execute_script("IDBFS.dbs = {}; indexedDB.open = function () {"
                              " throw new DOMException('refused', 'UnknownError'); };")
        got = driver.execute_async_script(FLUSH)
        if got["saved"]:
            fail("a save the browser refused is reported as saved")
        print("web app test: a save after the storage was cleared lands on a new connection;"
              " a refused one is reported as failed (%s)" % got["error"])
    finally:
        driver.quit()
        server.shutdown()


def check_goodbye(page, out):
    server = serve(page)
    driver = browser()
    try:
        start(driver, fixed_url(server))
        hold_at(driver, 7.0)
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()
        # The grown-up gate: its button held for 3 s.
        hold_at(driver, 8.0)
        press(driver, (512, 384))
        hold_at(driver, 11.5)
        release(driver)
        hold_at(driver, 13.0)
        tap(driver, (362, 310), 13.0)  # Yes
        driver.execute_script("Module._zeffolo_hold_at(-1)")
        wait_for(driver, "return Module.zeffoloPage.hasEnded", "the page to end")
        shown = driver.execute_script(
            "var e = document.getElementById('ended'); var c = document.getElementById('canvas');"
            " var s = e && getComputedStyle(e);"
            " return e && [e.innerText, getComputedStyle(c).display, s.color, s.backgroundColor];")
        if not shown or "play again" not in shown[0].lower() or "reload" not in shown[0]:
            fail("after Leave -> Yes the page shows %r" % (shown,))
        if shown[1] != "none":
            fail("after Leave -> Yes the game's last frame still shows")
        driver.save_screenshot(os.path.join(out, "goodbye.png"))
        driver.find_element(By.ID, "again").click()
        start(driver, fixed_url(server))
        print("web app test: after Leave -> Yes the page says goodbye (%r), its button brings the"
              " game back" % shown[0].replace("\n", " / "))
    finally:
        driver.quit()
        server.shutdown()


# In the animation frame right after the game's own, the canvas still holds
# its picture: the four corners' colours.
CORNERS_JS = """
var done = arguments[arguments.length - 1];
requestAnimationFrame(function () {
  var c = document.getElementById('canvas');
  var copy = document.createElement('canvas');
  copy.width = c.width; copy.height = c.height;
  var g = copy.getContext('2d');
  g.drawImage(c, 0, 0);
  var at = [[3, 3], [c.width - 4, 3], [3, c.height - 4], [c.width - 4, c.height - 4]];
  done(at.map(function (p) { return Array.from(g.getImageData(p[0], p[1], 1, 1).data); }));
});
"""


def check_device_pixels(page, out):
    server = serve(page)
    driver = browser(window_size=(1024, 768), extra_args=["--force-device-scale-factor=2"])
    try:
        driver.get("http://127.0.0.1:%d/index.html" % server.server_address[1])
        wait_for(driver, "return window.Module && Module.zeffoloPage && Module.zeffoloPage.framesShown > 0",
                 "the first frame")
        size = driver.execute_script(
            "var c = document.getElementById('canvas'), r = c.getBoundingClientRect();"
            " return [c.width, c.height, r.width, r.height, devicePixelRatio]")
        w, h, css_w, css_h, ratio = size
        if ratio != 2 or abs(w - min(css_w * 2, 2048)) > 1 or abs(h - min(css_h * 2, 1536)) > 1:
            fail("at DPR %s the canvas has %dx%d pixels for %gx%g CSS pixels" % (ratio, w, h, css_w, css_h))
        time.sleep(1.0)
        # The game's picture fills every pixel: no corner is left black (as
        # when the drawing keeps to a 1024 x 768 corner of a larger canvas).
        corners = driver.execute_async_script(CORNERS_JS)
        if any(c[:3] == [0, 0, 0] for c in corners):
            fail("at DPR 2 the game's picture leaves a corner of the canvas black: %s" % corners)
        driver.save_screenshot(os.path.join(out, "dpr2.png"))
        print("web app test: at DPR 2 the canvas draws %dx%d pixels for %gx%g CSS pixels" %
              (w, h, css_w, css_h))
    finally:
        driver.quit()
        server.shutdown()


SEQUENCES_SCRIPT = os.path.join(HERE, "..", "..", "assets", "sequences.script")
# The settings popup over free play, its Language button (the middle of the
# parents' row, as the page offers a microphone), the gate's button and the
# list's second row ("af", Afrikaans, which has its own voices).
LANGUAGE_PATH = [(7.0, (515, 132)), (12.5, (178, 420)), (16.0, (650, 343)), (21.5, (155, 714)),
                 (23.0, (506, 274))]
GATE_HOLD = (24.0, 27.6, (512, 384))
AFRIKAANS_ROW = (29.0, (512, 530))


def check_language(page, out):
    server = serve(page)
    url = fixed_url(server)
    driver = browser()
    try:
        start(driver, url)
        for at, point in LANGUAGE_PATH:
            hold_at(driver, at)
            tap(driver, point, at)
        hold_at(driver, GATE_HOLD[0])
        press(driver, GATE_HOLD[2])
        hold_at(driver, GATE_HOLD[1])
        release(driver)
        hold_at(driver, AFRIKAANS_ROW[0])
        driver.save_screenshot(os.path.join(out, "language_popup.png"))
        tap(driver, AFRIKAANS_ROW[1], AFRIKAANS_ROW[0])
        hold_at(driver, AFRIKAANS_ROW[0] + 1.0)
        chosen = [e["value"] for e in records(driver)
                  if e["kind"] == "store" and e.get("key") == "MyMultiLanguageID"]
        if chosen != [1]:
            fail("the language chosen by touch stored %s, not Afrikaans (1)" % chosen)
        wait_for(driver, "return Module.zeffoloPage.voicePacks.af === 'ready'",
                 "the Afrikaans voices", seconds=20)
        driver.execute_async_script("Module.zeffoloPage.whenSaved().then(arguments[0])")
        # Reloaded: the same path as the desktop's sequences script, into
        # the numbers, whose pops speak the chosen language.
        start(driver, url)
        kept = json.loads(driver.execute_script("return Module.zeffoloPage.storedAtStart"))
        if kept["values"].get("MyMultiLanguageID", {}).get("value") != 1:
            fail("after a reload the stored language is %s" % kept["values"].get("MyMultiLanguageID"))
        hold_at(driver, 1.0)
        wait_for(driver, "return Module.zeffoloPage.voicePacks.af === 'ready'",
                 "the Afrikaans voices after the reload", seconds=20)
        for at, point in script_taps(SEQUENCES_SCRIPT, 40.0):
            hold_at(driver, at)
            tap(driver, point, at)
        hold_at(driver, 41.0)
        spoken = [e["file"] for e in records(driver)
                  if e["kind"] == "effect" and "numberSnd" in e["file"]]
        if not spoken or not all(f.startswith("voices/af/") for f in spoken):
            fail("after the reload the numbers said %s, not Afrikaans voices" % spoken)
        print("web app test: Afrikaans chosen by touch (settings, gate, list) survives a reload,"
              " and the numbers speak it (%s)" % ", ".join(spoken[:3]))
    finally:
        driver.quit()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--only", help="one check by name (offline, music, failed, taps, saves, goodbye, pixels, language)")
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    page = os.path.abspath(args.page)
    checks = {"offline": check_offline, "music": check_music_first_tap,
              "failed": check_failed_download, "taps": check_many_taps, "saves": check_saves,
              "goodbye": check_goodbye, "pixels": check_device_pixels, "language": check_language}
    for name, check in checks.items():
        if args.only and args.only != name:
            continue
        check(page, out)
    print("web app test: passed; pictures in " + out)


if __name__ == "__main__":
    main()
