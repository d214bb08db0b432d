"""A parent's own voice in the web page, in Debian's headless Chromium with a
fake microphone that says the game's own "three": the parent opens "Record
my voice" (settings popup, grown-up gate), records 3 and keeps it; the take
is in the page's own storage, and after a reload the number game's strip
still says 3 in the parent's voice and 4 in the game's.

  python3 tests/web/my_voice_test.py --page build/web/page --assets assets --out DIR

The page runs in real time here (the microphone does), with its event record on.
"""
import argparse
import json
import os
import subprocess
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_support import browser, fail, serve, wait_for  # noqa: E402

KEPT = "/data/my-voice/numberSnd3.g1.wav"


def at_game_time(driver, t):
    wait_for(driver, "return Module._zeffolo_time() >= %r" % t, "game time %.1f" % t, 90)


def offset(driver, point):
    canvas = driver.find_element(By.ID, "canvas")
    w, h = driver.execute_script(
        "var r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", canvas)
    return canvas, int(round((point[0] / 1024.0 - 0.5) * w)), int(round(((768.0 - point[1]) / 768.0 - 0.5) * h))


def click(driver, point):
    canvas, dx, dy = offset(driver, point)
    ActionChains(driver).move_to_element_with_offset(canvas, dx, dy).click().perform()


def hold(driver, point, seconds):
    canvas, dx, dy = offset(driver, point)
    ActionChains(driver).move_to_element_with_offset(canvas, dx, dy).click_and_hold() \
        .pause(seconds).release().perform()


def seconds_of_sound(path):
    # From the first to the last sample over -40 dBFS.
    trimmed = path + ".sound.wav"
    subprocess.run(["sox", path, trimmed, "silence", "1", "0.001", "1%", "reverse",
                    "silence", "1", "0.001", "1%", "reverse"], check=True)
    return float(subprocess.run(["soxi", "-D", trimmed], check=True, capture_output=True,
                                text=True).stdout)


def files(driver):
    return driver.execute_script(
        "try { return FS.readdir('/data/my-voice'); } catch (e) { return []; }")


def voices_said(driver, since):
    events = [json.loads(e) if isinstance(e, str) else e
              for e in driver.execute_script("return Module.zeffoloPage.events")]
    return [e["file"] for e in events
            if e.get("kind") == "effect" and "numberSnd" in e.get("file", "") and e["t"] >= since]


def into_the_number_game(driver):
    wait_for(driver, "return Module.zeffoloPage && Module.zeffoloPage.running", "the game to start")
    at_game_time(driver, 6.5)
    click(driver, (515, 132))   # play
    at_game_time(driver, 12.5)
    click(driver, (516, 380))   # the numbers balloon
    at_game_time(driver, 15.0)
    click(driver, (650, 343))   # the hint balloon: the countdown


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    # The microphone hears "three" at half its level, between silences. The
    # browser starts the file when the page opens the microphone and loops
    # it; listening starts a count-in (1.5 s) after that, or later when
    # frames are slow. The word comes 2.5 s in, so it falls whole inside the
    # 2.5 s of listening, with its quiet after it, for any start up to a
    # second late; the long silence after it keeps the next loop's word out.
    heard = os.path.join(out, "three.wav")
    subprocess.run(["ffmpeg", "-hide_banner", "-v", "error", "-y", "-i",
                    os.path.join(args.assets, "game", "sounds", "numberSnd3.mp3"),
                    "-af", "adelay=2500,apad=pad_dur=6,volume=0.5", "-ac", "1", "-ar", "48000",
                    heard], check=True)

    server = serve(os.path.abspath(args.page))
    url = "http://127.0.0.1:%d/index.html?events=1&seed=7" % server.server_address[1]
    driver = browser(extra_args=["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream",
                                 "--use-file-for-fake-audio-capture=" + heard,
                                 "--autoplay-policy=no-user-gesture-required"])
    try:
        driver.get(url)
        # Every ask for the microphone, counted.
        driver.execute_script(
            "window.zeffoloAsked = 0; var ask = navigator.mediaDevices.getUserMedia.bind("
            "navigator.mediaDevices); navigator.mediaDevices.getUserMedia = function (c) {"
            " ++window.zeffoloAsked; return ask(c); };")
        into_the_number_game(driver)
        at_game_time(driver, 21.0)
        click(driver, (155, 714))   # settings
        at_game_time(driver, 22.0)
        click(driver, (718, 274))   # "Record my voice"
        at_game_time(driver, 22.5)
        hold(driver, (512, 384), 3.6)   # the grown-up gate
        time.sleep(0.5)
        if driver.execute_script("return window.zeffoloAsked") != 0:
            fail("the microphone was asked for before a recording")
        click(driver, (312, 580))   # "3"
        wait_for(driver, "try { return FS.readdir('/data/my-voice').some(function (f) {"
                         " return f.indexOf('.preview-') > 0; }); } catch (e) { return false; }",
                 "the take to be played back", 30)
        driver.save_screenshot(os.path.join(out, "web_review.png"))
        if driver.execute_script("return window.zeffoloAsked") != 1:
            fail("the microphone was asked for %s times for one take" %
                 driver.execute_script("return window.zeffoloAsked"))
        click(driver, (400, 170))   # Keep
        wait_for(driver, "try { FS.stat('%s'); return true; } catch (e) { return false; }" % KEPT,
                 "the take to be kept", 20)
        driver.save_screenshot(os.path.join(out, "web_kept.png"))
        # The whole word, none of it lost on the way: the take is at least as
        # long as what the microphone said (the game trims only the quiet).
        kept = bytes(driver.execute_script("return Array.from(FS.readFile('%s'))" % KEPT))
        with open(os.path.join(out, "kept.wav"), "wb") as f:
            f.write(kept)
        said_for = seconds_of_sound(heard)
        kept_for = seconds_of_sound(os.path.join(out, "kept.wav"))
        print("web my voice: the word %.3f s, the take %.3f s" % (said_for, kept_for))
        if kept_for < said_for - 0.02:
            fail("the take (%.3f s) is shorter than the word said (%.3f s)" % (kept_for, said_for))
        driver.execute_async_script(
            "Module.zeffoloPage.whenSaved().then(arguments[arguments.length - 1])")
        print("web my voice: kept %s" % KEPT)

        driver.get(url)
        into_the_number_game(driver)
        if "numberSnd3.g1.wav" not in files(driver):
            fail("after the reload the take is gone: %s" % files(driver))
        # After the countdown, before the balloons reach the strip.
        at_game_time(driver, 18.8)
        since = 18.5
        click(driver, (110, 611))   # the strip's 3
        time.sleep(0.6)
        click(driver, (144, 611))   # the strip's 4
        time.sleep(0.6)
        said = voices_said(driver, since)
        if said != [KEPT, "numberSnd4.mp3"]:
            fail("after the reload the strip said %s" % said)
        print("web my voice: after the reload the strip says %s" % said)
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
