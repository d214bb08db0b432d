#!/usr/bin/env python3
"""The web page in Debian's headless Chromium, beside the headless desktop host.

Both run the same path with the same seed on the fixed 1/60 s clock: splash,
the title screen, the play button, the mode choice, free play, the browser's
back to the mode choice, numbers, Escape back to the mode choice. The page
is held at each moment of the path; a tap is a real mouse click on the
canvas at the button's design position. The test checks that

- each screen comes in the page's event record when the desktop's does,
  and the two records agree on every scene, sound, music and stored value;
- each shot of the page's canvas matches the desktop's shot of the same
  frame: per pixel, no channel differs by more than PIXEL_TOLERANCE on all
  but SPARE_FRACTION of the pixels (text is laid out without HarfBuzz in the
  page, so a glyph's edge may sit a pixel apart);
- hiding the page and showing it again pause and resume the music;
- the settings the game flushed are in the browser's storage after a
  reload, and the game reads them back (no first-run store again);
- the page as a player gets it (real time, WebGL) draws, and a French
  device fetches the French voices and no others.

usage: web_test.py --page DIR --zeffolo BIN --assets DIR --out DIR
"""
import argparse
import base64
import json
import os
import subprocess
import tempfile
import time

from browser_support import browser, expect_no_page_errors, fail, serve, wait_for
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

# A channel may differ by this much (0-255) and the pixel still matches.
PIXEL_TOLERANCE = 8
# The share of pixels allowed past it.
SPARE_FRACTION = 0.005
SEED = 7
FRAME = 1.0 / 60.0

# The path, in seconds of game time on frame starts, points in design space.
PATH = [
    (1.0, "shot", "splash.png"),
    (6.1, "shot", "main.png"),
    (7.0, "tap", (515, 132)),       # the play button
    (12.0, "shot", "level.png"),
    (12.5, "tap", (178, 420)),      # the free-play balloon
    (17.0, "shot", "freeplay.png"),
    (20.0, "back", None),           # the browser's back
    (25.5, "tap", (516, 380)),      # the numbers balloon
    (29.0, "shot", "numbers.png"),
    (30.0, "escape", None),         # Escape is Back too
    (33.0, "shot", "level_again.png"),
]
# The screen each shot must show, as the scene events name it.
SCREEN_AT_SHOT = {
    "splash.png": "",
    "main.png": "Main_Screen",
    "level.png": "Level_Screen",
    "freeplay.png": "Normal_View",
    "numbers.png": "NumberView",
    "level_again.png": "Level_Screen",
}
# Kinds of event both hosts must agree on line for line. Log lines name
# folders, and the desktop's store reports its writer thread; the rest is
# the game's own.
COMPARED = {"scene", "effect", "effect-stop", "music", "volume", "java"}


def desktop_script(out):
    lines = []
    for at, kind, arg in PATH:
        if kind == "shot":
            lines.append("at %.3f shot %s" % (at, arg))
        elif kind == "tap":
            lines.append("at %.3f tap %d %d" % (at, arg[0], arg[1]))
        else:  # the browser's back and Escape are both the game's Back
            lines.append("at %.3f back" % at)
    path = os.path.join(out, "path.script")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return path


def run_desktop(zeffolo, assets, out):
    shots = os.path.join(out, "desktop")
    events = os.path.join(out, "desktop_events.jsonl")
    data = tempfile.mkdtemp(prefix="zeffolo-web-test-data-")
    # The page's fixed mode is English ("C"), whatever this machine's language.
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy", DISPLAY="",
               LANG="C.UTF-8")
    for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        env.pop(name, None)
    subprocess.run([zeffolo, "--headless", "--seed", str(SEED), "--script", desktop_script(out),
                    "--seconds", str(PATH[-1][0] + 1.0), "--shots", shots, "--events", events,
                    "--assets", assets, "--data", data],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    with open(events, encoding="utf-8") as f:
        return shots, [json.loads(line) for line in f if line.strip()]


def hold_at(driver, at):
    driver.execute_script("Module._zeffolo_hold_at(arguments[0])", at)
    wait_for(driver, "return Math.abs(Module._zeffolo_time() - %r) < %r" % (at, FRAME / 2),
             "game time %.3f" % at)


def canvas_offset(driver, point):
    """Where a design point is, from the canvas's centre, in CSS pixels."""
    canvas = driver.find_element(By.ID, "canvas")
    rect = driver.execute_script(
        "var r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", canvas)
    dx = (point[0] / 1024.0 - 0.5) * rect[0]
    dy = ((768.0 - point[1]) / 768.0 - 0.5) * rect[1]
    return canvas, int(round(dx)), int(round(dy))


def tap_design(driver, point, at):
    """A real mouse tap on the canvas at a design point, as the desktop's
    script taps: down in the frame at `at`, up in the next."""
    canvas, dx, dy = canvas_offset(driver, point)
    ActionChains(driver).move_to_element_with_offset(canvas, dx, dy).click_and_hold().perform()
    hold_at(driver, at + FRAME)
    ActionChains(driver).release().perform()


COMPARE_JS = """
const [shown, expectedPng, tolerance, done] = [arguments[0], arguments[1], arguments[2],
                                                arguments[arguments.length - 1]];
const canvas = document.getElementById('canvas');
const mine = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const bytes = Uint8Array.from(atob(expectedPng), c => c.charCodeAt(0));
createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                  {colorSpaceConversion: 'none', premultiplyAlpha: 'none'}).then(bitmap => {
  const off = new OffscreenCanvas(bitmap.width, bitmap.height);
  const c = off.getContext('2d');
  c.drawImage(bitmap, 0, 0);
  const theirs = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
  if (bitmap.width !== canvas.width || bitmap.height !== canvas.height) {
    done({error: 'size ' + canvas.width + 'x' + canvas.height + ' against ' +
                 bitmap.width + 'x' + bitmap.height});
    return;
  }
  let over = 0, worst = 0;
  for (let i = 0; i < mine.length; i += 4) {
    let d = 0;
    for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(mine[i + k] - theirs[i + k]));
    worst = Math.max(worst, d);
    if (d > tolerance) ++over;
  }
  done({over: over, pixels: mine.length / 4, worst: worst, shown: shown,
        png: canvas.toDataURL('image/png')});
});
"""


def compare_shot(driver, name, desktop_shots, out):
    with open(os.path.join(desktop_shots, name), "rb") as f:
        expected = base64.b64encode(f.read()).decode("ascii")
    result = driver.execute_async_script(COMPARE_JS, name, expected, PIXEL_TOLERANCE)
    if "error" in result:
        fail("%s: %s" % (name, result["error"]))
    with open(os.path.join(out, "web", name), "wb") as f:
        f.write(base64.b64decode(result["png"].split(",", 1)[1]))
    share = result["over"] / result["pixels"]
    print("web test: %-16s %6d of %d pixels past %d (%.3f%%), largest difference %d" %
          (name, result["over"], result["pixels"], PIXEL_TOLERANCE, 100 * share, result["worst"]))
    if share > SPARE_FRACTION:
        fail("%s differs from the desktop's shot: %.3f%% of pixels past %d (at most %.3f%%)" %
             (name, 100 * share, PIXEL_TOLERANCE, 100 * SPARE_FRACTION))


def records(driver):
    return [json.loads(line) for line in driver.execute_script("return Module.zeffoloPage.events")]


def compared(events):
    return [e for e in events
            if e["kind"] in COMPARED or (e["kind"] == "store" and "key" in e)]


def screen_at(events, t):
    name = None
    for e in events:
        if e["t"] > t + FRAME / 2:
            break
        if e["kind"] == "scene" and e.get("change") in ("run", "replace"):
            name = e["name"]
    return name


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--zeffolo", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(os.path.join(out, "web"), exist_ok=True)

    desktop_shots, desktop_events = run_desktop(args.zeffolo, args.assets, out)
    server = serve(os.path.abspath(args.page))
    url = "http://127.0.0.1:%d/index.html?fixed=1&hold=0&seed=%d" % (server.server_address[1], SEED)
    driver = browser()
    try:
        driver.get(url)
        wait_for(driver, "return Module.zeffoloPage && Module.zeffoloPage.running",
                 "the game to start")

        for at, kind, arg in PATH:
            hold_at(driver, at)
            if kind == "tap":
                tap_design(driver, arg, at)
            elif kind == "back":
                driver.back()
            elif kind == "escape":
                ActionChains(driver).send_keys(Keys.ESCAPE).perform()
            else:
                events = records(driver)
                want = SCREEN_AT_SHOT[arg]
                if screen_at(events, at) != want:
                    fail("at %.2f s the page shows \"%s\", not \"%s\"" %
                         (at, screen_at(events, at), want))
                driver.save_screenshot(os.path.join(out, "web", "page_" + arg))
                compare_shot(driver, arg, desktop_shots, out)
        end = PATH[-1][0] + 1.0
        hold_at(driver, end)

        mine = compared([e for e in records(driver) if e["t"] <= end - FRAME / 2])
        theirs = compared([e for e in desktop_events if e["t"] <= end - FRAME / 2])
        with open(os.path.join(out, "web_events.jsonl"), "w", encoding="utf-8") as f:
            f.write("\n".join(json.dumps(e) for e in records(driver)) + "\n")
        for i, (a, b) in enumerate(zip(mine, theirs)):
            if a != b:
                fail("event %d differs:\n  page:    %s\n  desktop: %s" % (i, a, b))
        if len(mine) != len(theirs):
            fail("the page recorded %d compared events, the desktop %d" % (len(mine), len(theirs)))
        print("web test: %d events agree with the desktop's record" % len(mine))

        # The page hidden and shown again: background and foreground, which
        # pause and resume the music.
        before = len(records(driver))
        for state in ("hidden", "visible"):
            driver.execute_script(
                "Object.defineProperty(document, 'visibilityState',"
                " {value: arguments[0], configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange'));", state)
        music = [e["action"] for e in records(driver)[before:] if e["kind"] == "music"]
        if music != ["pause", "resume"]:
            fail("hiding and showing the page gave the music %s, not pause, resume" % music)
        print("web test: hiding the page pauses the music, showing it resumes it")

        # Settings: what the last flush wrote is in the browser's storage.
        driver.execute_async_script(
            "Module.zeffoloPage.whenSaved().then(arguments[arguments.length - 1])")
        written = driver.execute_script(
            "return FS.readFile('/data/settings.json', {encoding: 'utf8'})")
        driver.get(url)
        wait_for(driver, "return Module.zeffoloPage && Module.zeffoloPage.running",
                 "the game to start again")
        hold_at(driver, 1.0)
        kept = driver.execute_script("return Module.zeffoloPage.storedAtStart")
        if kept is None:
            fail("after the reload the browser has no settings")
        if json.loads(kept) != json.loads(written):
            fail("after the reload the settings differ:\n  before: %s\n  after:  %s" %
                 (written, kept))
        again = records(driver)
        if any(e["kind"] == "log" and "no file at" in e.get("message", "") for e in again):
            fail("after the reload the game started with an empty store")
        print("web test: the settings survive the reload: %s" %
              json.dumps(json.loads(kept), separators=(",", ":"))[:160])
        # The page as a player gets it: real time, WebGL, the browser's sound.
        # It reaches the title screen and keeps drawing.
        # A French device: the first package has no voice pack, the French one
        # is fetched once the game knows its language, and no other.
        driver.get(url.split("?", 1)[0] + "?events=1&lang=fr")
        wait_for(driver, "return Module.zeffoloPage && Module.zeffoloPage.framesShown > 0",
                 "the first frame")
        first = driver.execute_script("return Module.zeffoloPage.firstFrameMs")
        wait_for(driver, "return Module.zeffoloPage.events.some(function (t) {"
                         " return t.indexOf('\"name\":\"Main_Screen\"') >= 0; })",
                 "the title screen in real time")
        shown = driver.execute_script("return Module.zeffoloPage.framesShown")
        time.sleep(1.0)
        rate = driver.execute_script("return Module.zeffoloPage.framesShown") - shown
        driver.save_screenshot(os.path.join(out, "web", "page_webgl_main.png"))
        print("web test: WebGL page: first frame %.0f ms after navigation start, %d frames"
              " in a second here" % (first, rate))
        if rate <= 0:
            fail("the WebGL page stopped drawing")
        wait_for(driver, "return Module.zeffoloPage.voicePacks.fr === 'ready'",
                 "the French voices", seconds=20)
        packs = driver.execute_script(
            "return [Object.keys(Module.zeffoloPage.voicePacks),"
            " FS.analyzePath('/assets/sounds/voices/fr/numberSnd1.mp3').exists,"
            " FS.analyzePath('/assets/sounds/voices/de').exists]")
        if packs != [["fr"], True, False]:
            fail("voice packs: fetched %s, French one %s, German folder %s" % tuple(packs))
        print("web test: the French voices came when the game was French, and no others")
        expect_no_page_errors(driver)
    finally:
        driver.quit()
        server.shutdown()
    print("web test: passed; shots in " + os.path.join(out, "web"))


if __name__ == "__main__":
    main()
