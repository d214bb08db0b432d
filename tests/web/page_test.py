#!/usr/bin/env python3
"""The page's side of the web host (web/index.html, web/zeffolo_page.js) in
Debian's headless Chromium, with a stand-in for the compiled game
(stand_in_game.js) in place of emscripten's output, put after the page's
script as emcc --pre-js puts it. The stand-in records every call the page
makes into the game. The test checks that

- a click at a design position arrives as a touch at that position, y up,
  through the page's 4:3 fit, in a wide and in a tall window;
- a second finger gets its own id, and the mouse is finger 0;
- Escape, Backspace and the browser's back each give one Back, and the
  child stays on the page;
- hiding and showing the page give background and foreground;
- the sound stays off until the first tap, which starts it (Chromium,
  as a tablet, lets a page sound only after a gesture);
- the device's language fetches that language's voices and no others, and
  a pack's file names cannot leave its folder;
- the settings the game flushes are in the browser's storage after a
  reload, the last of two quick flushes too;
- the server (scripts/web_serve.py) sends a compressed copy only to a
  browser that takes its encoding, and nothing from outside the page.

usage: page_test.py
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from browser_support import browser, expect_no_page_errors, fail, serve, wait_for
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "..", "web")
DESIGN = (1024.0, 768.0)
# Debian's Python, which has the page's build tools' modules.
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable

# Windows of both shapes, and design points (y up, as the game counts).
WINDOWS = [(1400, 700), (600, 1000)]
POINTS = [(512, 384), (515, 132), (30, 740), (1000, 20)]

# The French pack: two sounds, and a name that tries to leave its folder.
VOICES_FR = [("numberSnd1.mp3", b"un"), ("numberSnd2.mp3", b"deux"), ("../escaped.mp3", b"x")]


# The smallest WebAssembly module: the page instantiates what it fetched.
EMPTY_WASM = b"\0asm\1\0\0\0"


def assemble(folder):
    """The page as web.sh builds it, the stand-in in place of the game: the
    page's index, manifest, icons, service worker and packages of files."""
    shutil.copy(os.path.join(WEB, "index.html"), folder)
    shutil.copy(os.path.join(WEB, "manifest.webmanifest"), folder)
    with open(os.path.join(folder, "zeffolo.wasm"), "wb") as f:
        f.write(EMPTY_WASM)
    packages = []
    for name, files in (("title", [("sounds/title.txt", b"title")]),
                        ("rest", [("sounds/rest.txt", b"rest")])):
        index, blob = [], b""
        for path, data in files:
            index.append([path, len(blob), len(data)])
            blob += data
        with open(os.path.join(folder, "assets-%s.bin" % name), "wb") as f:
            f.write(blob)
        packages.append({"name": name, "file": "assets-%s.bin" % name, "size": len(blob),
                         "files": index})
    with open(os.path.join(folder, "assets-packs.json"), "w", encoding="utf-8") as f:
        json.dump({"packages": packages}, f)
    with open(os.path.join(folder, "zeffolo.js"), "w", encoding="utf-8") as out:
        # What emcc puts before the --pre-js script.
        out.write("var Module = typeof Module != 'undefined' ? Module : {};\n")
        for name in (os.path.join(WEB, "zeffolo_page.js"), os.path.join(HERE, "stand_in_game.js")):
            with open(name, encoding="utf-8") as f:
                out.write(f.read() + "\n")
    voices = os.path.join(folder, "voices")
    os.makedirs(voices)
    for code, files in (("fr", VOICES_FR), ("de", [("numberSnd1.mp3", b"eins")])):
        index, blob = [], b""
        for name, data in files:
            index.append([name, len(blob), len(data)])
            blob += data
        with open(os.path.join(voices, code + ".json"), "w", encoding="utf-8") as f:
            json.dump({"files": index}, f)
        with open(os.path.join(voices, code + ".bin"), "wb") as f:
            f.write(blob)
    subprocess.run([PYTHON, os.path.join(WEB, "make_icons.py"), folder], check=True)
    subprocess.run([PYTHON, os.path.join(WEB, "finish_page.py"), folder,
                    os.path.join(WEB, "sw.js")], check=True)


def events(driver, kind=None):
    found = [json.loads(t) for t in driver.execute_script("return Module.zeffoloPage.events")]
    return [e for e in found if kind is None or e["kind"] == kind]


def open_page(driver, url):
    driver.get(url)
    wait_for(driver, "return window.Module && Module.zeffoloPage && Module.zeffoloPage.running &&"
                     " Module.zeffoloPage.complete", "the page to start", seconds=20)
    # A mark of this load, which another load of the same address lacks.
    mark = "%s-%d" % (url, time.monotonic_ns())
    driver.execute_script("Module.zeffoloPage.events.length = 0; window.zeffoloLoad = arguments[0]",
                          mark)
    return mark


def still_same_page(driver, mark):
    return driver.execute_script("return window.zeffoloLoad") == mark


def fitted_canvas(width, height):
    """Where the 4:3 picture sits in a window: left, top, width, height."""
    w = min(width, height * 4.0 / 3.0)
    h = min(height, width * 3.0 / 4.0)
    return (width - w) / 2.0, (height - h) / 2.0, w, h


def click_at(driver, x, y):
    actions = ActionBuilder(driver)
    actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
    actions.pointer_action.click()
    actions.perform()


def check_fit(driver, url):
    for size in WINDOWS:
        driver.set_window_size(*size)
        open_page(driver, url)
        inner = driver.execute_script("return [window.innerWidth, window.innerHeight]")
        left, top, w, h = fitted_canvas(*inner)
        rect = driver.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]")
        if any(abs(a - b) > 1.0 for a, b in zip(rect, (left, top, w, h))):
            fail("in a %dx%d window the canvas sits at %s, not the 4:3 fit %s" %
                 (inner[0], inner[1], rect, (left, top, w, h)))
        # One window pixel, in design units, and the half pixel a click rounds to.
        slack = DESIGN[0] / w + 0.01
        for px, py in POINTS:
            driver.execute_script("Module.zeffoloPage.events.length = 0")
            click_at(driver, left + px / DESIGN[0] * w, top + (1.0 - py / DESIGN[1]) * h)
            got = [(e["phase"], e["id"]) for e in events(driver, "touch")]
            if got != [(0, 0), (2, 0)]:
                fail("a click in a %dx%d window gave %s, not a press and a lift of finger 0" %
                     (inner[0], inner[1], got))
            for e in events(driver, "touch"):
                if abs(e["x"] - px) > slack or abs(e["y"] - py) > slack:
                    fail("a click at (%d, %d) in a %dx%d window arrived at (%.1f, %.1f)" %
                         (px, py, inner[0], inner[1], e["x"], e["y"]))
        # Around the picture is the sky, not the game.
        if left > 2 or top > 2:
            driver.execute_script("Module.zeffoloPage.events.length = 0")
            click_at(driver, max(left, 0) / 2, max(top, 0) / 2)
            if events(driver, "touch"):
                fail("a click beside the picture reached the game as a touch")
        print("web page test: a %dx%d window shows the 4:3 picture at %s; clicks land where"
              " they were aimed" % (inner[0], inner[1], [round(v) for v in rect]))


def check_fingers(driver, url):
    driver.set_window_size(*WINDOWS[0])
    open_page(driver, url)
    left, top, w, h = driver.execute_script(
        "var r = document.getElementById('canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]")
    actions = ActionBuilder(driver)
    one = actions.add_pointer_input(interaction.POINTER_TOUCH, "one")
    two = actions.add_pointer_input(interaction.POINTER_TOUCH, "two")
    one.create_pointer_move(x=int(left + w * 0.25), y=int(top + h * 0.5))
    two.create_pause(0)
    one.create_pointer_down()
    two.create_pause(0)
    one.create_pause(0)
    two.create_pointer_move(x=int(left + w * 0.75), y=int(top + h * 0.5))
    one.create_pause(0)
    two.create_pointer_down()
    one.create_pointer_up(0)
    two.create_pause(0)
    one.create_pause(0)
    two.create_pointer_up(0)
    actions.perform()
    touches = [(e["phase"], e["id"], e["x"] < 512) for e in events(driver, "touch")]
    began = [(i, left_half) for phase, i, left_half in touches if phase == 0]
    ended = [(i, left_half) for phase, i, left_half in touches if phase == 2]
    if len(began) != 2 or began[0][0] == began[1][0] or 0 in (began[0][0], began[1][0]):
        fail("two fingers began as %s, not two fingers of their own besides the mouse's 0" % touches)
    if sorted(ended) != sorted(began):
        fail("two fingers lifted as %s after they began as %s" % (ended, began))
    # The mouse is still finger 0 beside them.
    click_at(driver, left + w / 2, top + h / 2)
    mouse = [e["id"] for e in events(driver, "touch")[len(touches):]]
    if mouse != [0, 0]:
        fail("the mouse after two fingers pressed as %s, not finger 0" % mouse)
    print("web page test: two fingers are %s and %s, the mouse 0" % (began[0][0], began[1][0]))


def check_back(driver, url):
    # A tab of its own, so the page's entries are all its history holds.
    driver.switch_to.new_window("tab")
    mark = open_page(driver, url)
    ways = [("Escape", lambda: ActionChains(driver).send_keys(Keys.ESCAPE).perform()),
            ("Backspace", lambda: ActionChains(driver).send_keys(Keys.BACKSPACE).perform()),
            ("the browser's back", driver.back),
            ("the browser's back again", driver.back)]
    # A second Back from one press could only come from a second history
    # step of the page's own (each step's handlers run in one task, so one
    # key or one popstate gives all its Backs at once): count the page's.
    driver.execute_script(
        "window.zeffoloHistorySteps = 0;"
        " ['back', 'forward', 'go'].forEach(function (name) {"
        "   var step = history[name].bind(history);"
        "   history[name] = function () { ++window.zeffoloHistorySteps;"
        "     return step.apply(null, arguments); }; });")
    for name, do in ways:
        before = len(events(driver, "back"))
        do()
        wait_for(driver, "return Module.zeffoloPage.events.filter(function (t) {"
                         " return JSON.parse(t).kind === 'back'; }).length > %d" % before,
                 "the Back of %s" % name, seconds=10)
        if driver.execute_script("return window.zeffoloHistorySteps"):
            fail("%s made the page step its history itself" % name)
        if not still_same_page(driver, mark):
            fail("%s left the page" % name)
        # The entry that takes the next back is in front again.
        if not driver.execute_script("return !!(history.state && history.state.zeffolo)"):
            fail("after %s the next back would leave the page" % name)
        got = len(events(driver, "back")) - before
        if got != 1:
            fail("%s gave %d Backs, not one" % (name, got))
    driver.close()
    driver.switch_to.window(driver.window_handles[0])
    print("web page test: Escape, Backspace and the browser's back (twice) each give one Back,"
          " and the page stays")


def check_visibility(driver, url):
    open_page(driver, url)
    for state in ("hidden", "visible"):
        driver.execute_script(
            "Object.defineProperty(document, 'visibilityState',"
            " {value: arguments[0], configurable: true});"
            "document.dispatchEvent(new Event('visibilitychange'));", state)
    got = [e["visible"] for e in events(driver, "visible")]
    if got != [0, 1]:
        fail("hiding and showing the page told the game %s, not background then foreground" % got)
    print("web page test: hiding the page is background, showing it foreground")


SOUNDS = """
var audio = Module.zeffoloAudio;
audio.playEffect(arguments[0], '/assets/sounds/silence.wav', true);
var playing = audio.isEffectPlaying(arguments[0]);
audio.stopEffect(arguments[0]);
return playing;
"""


def touch_tap(driver, x, y):
    actions = ActionBuilder(driver)
    finger = actions.add_pointer_input(interaction.POINTER_TOUCH, "finger")
    finger.create_pointer_move(x=int(round(x)), y=int(round(y)))
    finger.create_pointer_down()
    finger.create_pointer_up(0)
    actions.perform()


def check_audio(driver, url):
    # A mouse's press counts as the gesture that lets a page sound; a
    # finger's, only once it lifts.
    for name, tap in (("a click", click_at), ("a finger's tap", touch_tap)):
        open_page(driver, url)
        # The game asks for its sounds before any tap: the context is made,
        # and the browser holds it.
        # Once its decode is done, the sound would play at once if the page
        # could sound: no fixed wait can pass this by luck.
        decoded = driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            " Promise.resolve(Module.zeffoloAudio.preload('/assets/sounds/silence.wav'))"
            ".then(function (buffer) { done(!!buffer); }, function () { done(false); });")
        if not decoded:
            fail("the page could not decode its silence before the first tap")
        if driver.execute_script(SOUNDS, 1):
            fail("the page sounds before the first tap")
        left, top, w, h = driver.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]")
        tap(driver, left + w / 2, top + h / 2)
        end = time.time() + 5
        while not driver.execute_script(SOUNDS, 2):
            if time.time() > end:
                fail("%s as the first tap did not start the page's sound" % name)
            time.sleep(0.05)
    print("web page test: the sound starts with the first tap (a click or a finger's), not before")


def check_voices(driver, url, asked):
    del asked[:]
    open_page(driver, url + "?lang=fr")
    wait_for(driver, "return Module.zeffoloPage.voicePacks.fr === 'ready'", "the French voices",
             seconds=10)
    fetched = sorted(p for p in asked if p.startswith("/voices/"))
    if fetched != ["/voices/fr.bin", "/voices/fr.json"]:
        fail("a French device fetched %s, not the French pack alone" % fetched)
    files = driver.execute_script(
        "var d = '/assets/sounds/voices/fr/';"
        " return [FS.readFile(d + 'numberSnd1.mp3', {encoding: 'utf8'}),"
        " FS.readFile(d + 'numberSnd2.mp3', {encoding: 'utf8'}),"
        " FS.analyzePath('/assets/sounds/voices/escaped.mp3').exists,"
        " Object.keys(Module.zeffoloPage.voicePacks)]")
    if files != ["un", "deux", False, ["fr"]]:
        fail("the French pack unpacked as %s" % files)
    # An English device fetches none. The page decides in the turn in which
    # it starts, and marks a pack it asks for before the request leaves: an
    # empty mark once it runs is the answer, with no wait to race.
    del asked[:]
    open_page(driver, url + "?lang=en-GB")
    packs = driver.execute_script("return Object.keys(Module.zeffoloPage.voicePacks)")
    if packs or any(p.startswith("/voices/") for p in asked):
        fail("an English device asked for %s" % (packs or asked))
    print("web page test: a French device fetches the French voices alone, an English one none")


def check_settings(driver, url):
    open_page(driver, url)
    if driver.execute_script("return Module.zeffoloPage.storedAtStart") is not None:
        fail("a fresh browser starts with stored settings")
    first, last = '{"music":true}', '{"music":false,"voices":"fr"}'
    driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "Module.standIn.flushSettings(arguments[0]);"
        "setTimeout(function () {"
        "  Module.standIn.flushSettings(arguments[1]);"
        "  Module.zeffoloPage.whenSaved().then(done);"
        "}.bind(null, arguments[0], arguments[1]), 1);", first, last)
    # A picture saved on its own, once the settings are in.
    driver.execute_async_script(
        "Module.standIn.savePicture('picture1.txt', 'balloons');"
        "Module.zeffoloPage.whenSaved().then(arguments[arguments.length - 1]);")
    open_page(driver, url)
    kept = driver.execute_script("return Module.zeffoloPage.storedAtStart")
    if kept != last:
        fail("after a reload the browser kept %r, not the last flush %r" % (kept, last))
    kept = driver.execute_script(
        "return [FS.analyzePath('/data/settings.json.tmp').exists,"
        " FS.analyzePath('/data/picture1.txt').exists &&"
        " FS.readFile('/data/picture1.txt', {encoding: 'utf8'})]")
    if kept != [False, "balloons"]:
        fail("after a reload the store's temporary file is there: %s, the picture saved: %r" %
             tuple(kept))
    print("web page test: the last settings flushed and a picture saved survive a reload")


def check_server(server):
    """The server web.sh runs: compressed copies to a browser that takes
    them, the plain file otherwise, nothing outside the page's folder."""
    import http.client
    port = server.server_address[1]

    def ask(path, encoding=None):
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        c.putrequest("GET", path, skip_accept_encoding=True)
        if encoding:
            c.putheader("Accept-Encoding", encoding)
        c.endheaders()
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, r.getheader("Content-Encoding"), body

    plain = ask("/zeffolo.js")
    cases = [("/zeffolo.js", "gzip, deflate, br", 200, "br"),
             ("/zeffolo.js", "gzip", 200, "gzip"),
             ("/zeffolo.js", "br;q=0, gzip", 200, "gzip"),
             ("/zeffolo.js", None, 200, None),
             ("/zeffolo.js.gz", "gzip", 404, None),
             ("/../page_test.py", None, 404, None),
             ("/%2e%2e/%2e%2e/README.md", None, 404, None),
             ("/voices/../index.html", None, 200, None)]
    for path, encoding, status, sent in cases:
        got = ask(path, encoding)
        if got[:2] != (status, sent):
            fail("the server answers %s (Accept-Encoding %s) with %s %s, not %s %s" %
                 (path, encoding, got[0], got[1], status, sent))
    import gzip
    if gzip.decompress(ask("/zeffolo.js", "gzip")[2]) != plain[2]:
        fail("the server's gzip copy of zeffolo.js is not the file")
    print("web page test: the server sends compressed copies to who takes them, and nothing"
          " outside the page")


def main():
    folder = tempfile.mkdtemp(prefix="zeffolo-web-page-")
    assemble(folder)
    asked = []
    server = serve(folder, asked)
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    # Chromium lets a page sound only after a gesture, as a tablet does.
    driver = browser(window_size=WINDOWS[0])
    try:
        check_audio(driver, url)
        check_fit(driver, url)
        check_fingers(driver, url)
        check_back(driver, url)
        check_visibility(driver, url)
        check_voices(driver, url, asked)
        check_settings(driver, url)
        check_server(server)
        expect_no_page_errors(driver)
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)
    print("web page test: passed")


if __name__ == "__main__":
    main()
