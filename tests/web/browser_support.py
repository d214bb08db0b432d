"""What the browser tests of the web page share: serving a folder on
127.0.0.1, Debian's headless Chromium through its driver, and waiting on the
page."""
import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import web_serve  # noqa: E402

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def fail(message):
    print("web test: FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def serve(page, asked=None, fail=None):
    """Serves `page` on a free port of 127.0.0.1 as scripts/web.sh does
    (scripts/web_serve.py: precompressed copies); `asked`, if given, is a
    list that gets every requested path; `fail(path)`, if given, may answer
    a path with an HTTP status instead of the file."""
    server = web_serve.serve(page, "127.0.0.1", 0, asked=asked, fail=fail)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(window_size=(1280, 960), extra_args=()):
    options = webdriver.ChromeOptions()
    # A parent's or CI's browser may live elsewhere than Debian's: a setting
    # first, then the PATH.
    options.binary_location = (os.environ.get("ZEFFOLO_CHROMIUM") or shutil.which("chromium")
                               or "/usr/bin/chromium")
    for arg in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-dev-shm-usage",
                "--user-data-dir=" + tempfile.mkdtemp(prefix="zeffolo-chromium-"),
                "--window-size=%d,%d" % window_size] + list(extra_args):
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(os.environ.get("ZEFFOLO_CHROMEDRIVER") or shutil.which("chromedriver")
                                          or "/usr/bin/chromedriver"), options=options)


def expect_no_page_errors(driver):
    """Fails on any error the page itself reported (a missing icon aside)."""
    severe = [e for e in driver.get_log("browser")
              if e["level"] == "SEVERE" and "favicon" not in e["message"]]
    if severe:
        fail("the page reported errors: %s" % severe)


def wait_for(driver, script, what, seconds=60.0):
    end = time.time() + seconds
    while time.time() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.05)
    for entry in driver.get_log("browser"):
        print(entry, file=sys.stderr)
    fail("timed out waiting for " + what)
