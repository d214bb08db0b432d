// The page's side of the web host (web/main.cpp), put before the compiled
// game by emcc --pre-js: the URL's options, the loading of the game and its
// files (with a bar, and a new try when a download fails), the canvas and
// its input, the stored settings in the browser's IndexedDB, the voice
// packs fetched when chosen, the service worker that keeps it all for
// offline play, and the sound (Module.zeffoloAudio, for
// web/web_audio_device.cpp).
//
// URL options: fixed=1 (every frame is 1/60 s of game time, as headless;
// hold=S stops the frames at S seconds of game time until the page's
// Module._zeffolo_hold_at moves it),
// seed=N (the random source's seed), events=1 (keep the event record in
// Module.zeffoloPage.events; on in fixed mode), lang=xx (the device
// language; fixed mode without it is English), draw=software (SDL's software
// drawing, as fixed mode has, in place of WebGL), offline=1 (fixed mode
// too registers the service worker, which only the real-time page does
// otherwise).

(function () {
  var params = new URLSearchParams(window.location.search);
  var fixed = params.get('fixed') === '1';
  var seedText = params.get('seed');
  var seed = seedText !== null && /^[0-9]{1,10}$/.test(seedText) ? Number(seedText) : -1;
  if (!(seed <= 4294967295)) seed = -1;
  var holdText = params.get('hold');
  var hold = holdText !== null && /^[0-9]+(\.[0-9]+)?$/.test(holdText) ? Number(holdText) : -1;
  var lang = params.get('lang');
  if (lang !== null && !/^[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8})?$/.test(lang)) lang = null;
  var design = { width: 1024, height: 768 };

  var page = {
    fixedStep: fixed,
    seed: seed,
    holdAt: hold,
    recordEvents: fixed || params.get('events') === '1',
    softwareDrawing: params.get('draw') === 'software',
    // The record: one JSON text per event, as the headless host's file holds.
    events: [],
    running: false,
    hasEnded: false,
    firstFrameMs: -1,
    framesShown: 0,
    syncing: false,
    syncQueued: false,
    dirty: false,
    waiters: [],
    saveError: null,
    voicePacks: {},
    // Every file of the game is in: until then the title screen plays but
    // takes no taps (the next screens' files are still on their way).
    complete: false,
    failures: 0,
    offlineReady: false,
  };
  Module.zeffoloPage = page;

  var canvas = document.getElementById('canvas');
  Module.canvas = canvas;
  // Only the software drawing puts pictures on the canvas itself; the other
  // gives the canvas to SDL's WebGL renderer.
  var context2d = null;
  var frameImage = null;

  page.recordEvent = function (text) {
    page.events.push(text);
  };

  page.showFrame = function (pointer, width, height) {
    if (!context2d) context2d = canvas.getContext('2d', { alpha: false });
    if (!frameImage || frameImage.width !== width || frameImage.height !== height) {
      canvas.width = width;
      canvas.height = height;
      frameImage = context2d.createImageData(width, height);
    }
    frameImage.data.set(HEAPU8.subarray(pointer, pointer + width * height * 4));
    context2d.putImageData(frameImage, 0, 0);
    page.frameShown();
  };

  page.frameShown = function () {
    page.framesShown++;
    if (page.firstFrameMs < 0) {
      page.firstFrameMs = performance.now();
      var note = document.getElementById('loading');
      if (note) note.hidden = true;
    }
  };

  page.started = function () {
    page.running = true;
    loadBehind();
    fitCanvasToDevice();
  };

  // After "Leave Zeffolo?" → Yes: a page cannot close itself, so it says
  // goodbye over everything, and how to come back.
  page.ended = function () {
    page.hasEnded = true;
    canvas.style.display = 'none';
    ['loading', 'failed'].forEach(function (id) {
      document.getElementById(id).hidden = true;
    });
    var note = document.createElement('div');
    note.id = 'ended';
    note.className = 'note';
    var bye = document.createElement('p');
    bye.textContent = 'Bye-bye! See you soon.';
    var how = document.createElement('p');
    how.className = 'small';
    how.textContent = 'To play again, tap the button or reload the page.';
    var again = document.createElement('button');
    again.type = 'button';
    again.id = 'again';
    again.textContent = 'Play again';
    again.onclick = function () {
      location.reload();
    };
    note.appendChild(bye);
    note.appendChild(how);
    note.appendChild(again);
    document.body.appendChild(note);
  };

  // --- Drawing at the device's pixels ---
  // The WebGL canvas gets as many pixels as the screen has under it, up to
  // kMostPixels: past that a tablet's GPU fills more than it can show at
  // 60 frames a second (2048 x 1536 is a DPR 2 tablet's whole screen). The
  // software drawing stays 1024 x 768, the picture the desktop's shots have.
  var kMostPixels = 2048 * 1536;
  function fitCanvasToDevice() {
    if (page.fixedStep || page.softwareDrawing || page.hasEnded || !page.running) return;
    var r = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var w = r.width * ratio;
    var h = r.height * ratio;
    if (w * h > kMostPixels) {
      var cut = Math.sqrt(kMostPixels / (w * h));
      w *= cut;
      h *= cut;
    }
    w = Math.max(1, Math.round(w));
    h = Math.max(1, Math.round(h));
    if (canvas.width !== w || canvas.height !== h) Module._zeffolo_canvas_pixels(w, h);
  }
  window.addEventListener('resize', fitCanvasToDevice);

  // --- Loading: the game, the title screen's files, then the rest ---
  // The page's files are described by assets.json (written by
  // web/pack_assets.py): the wasm's size and two packages of the game's
  // files, "title" (what the splash and the title screen read) and "rest".
  // The wasm and "title" come before the first frame, with a bar; "rest"
  // comes behind the title screen, which answers taps once it is in. A
  // failed download says so and offers a new try of what failed.
  var loading = {};   // name -> Promise of what it fetched; gone when it failed
  var received = {};  // url -> bytes so far
  var expected = {};  // url -> bytes in all
  function once(name, make) {
    if (!loading[name]) {
      loading[name] = make();
      loading[name].catch(function () {
        delete loading[name];
      });
    }
    return loading[name];
  }
  function showProgress() {
    var firstDone = 0;
    var firstAll = 0;
    ['zeffolo.wasm', 'title'].forEach(function (k) {
      firstDone += received[k] || 0;
      firstAll += expected[k] || 0;
    });
    var fill = document.querySelector('#bar > div');
    if (fill && firstAll > 0) fill.style.width = Math.min(100, 100 * firstDone / firstAll) + '%';
    var behind = document.getElementById('behind');
    if (behind && expected.rest) {
      behind.style.width = Math.min(100, 100 * (received.rest || 0) / expected.rest) + '%';
    }
  }
  // The body of `url`, counted into the bar under `key` as it arrives.
  function fetchBytes(url, key, size) {
    expected[key] = size;
    received[key] = 0;
    showProgress();
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) {
          received[key] = b.byteLength;
          showProgress();
          return new Uint8Array(b);
        });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var total = 0;
      function pump() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(total);
            var at = 0;
            chunks.forEach(function (c) {
              all.set(c, at);
              at += c.length;
            });
            return all;
          }
          chunks.push(step.value);
          total += step.value.length;
          received[key] = total;
          showProgress();
          return pump();
        });
      }
      return pump();
    }).then(function (bytes) {
      if (size > 0 && bytes.length !== size) {
        throw new Error(url + ': ' + bytes.length + ' bytes, not ' + size);
      }
      return bytes;
    });
  }
  function assetIndex() {
    return once('index', function () {
      return fetch('assets.json').then(function (r) {
        if (!r.ok) throw new Error('assets.json: HTTP ' + r.status);
        return r.json();
      });
    });
  }
  function assetPack(name) {
    return once(name, function () {
      return assetIndex().then(function (index) {
        var pack = index.packages.filter(function (p) {
          return p.name === name;
        })[0];
        if (!pack) throw new Error('assets.json has no package "' + name + '"');
        return fetchBytes(pack.file, name, pack.size).then(function (bytes) {
          return { pack: pack, bytes: bytes };
        });
      });
    });
  }
  function writePack(got) {
    got.pack.files.forEach(function (f) {
      var path = '/assets/' + f[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, got.bytes.subarray(f[1], f[1] + f[2]));
    });
  }
  function showFailure(error, retry) {
    console.warn('zeffolo: ' + error);
    page.failures++;
    document.getElementById('loading').hidden = true;
    var failed = document.getElementById('failed');
    failed.hidden = false;
    var button = document.getElementById('retry');
    button.onclick = function () {
      failed.hidden = true;
      if (!page.running) document.getElementById('loading').hidden = false;
      retry();
    };
  }

  // emscripten hands the wasm's imports here and waits for the instance.
  var wasmHook = new Promise(function (resolve) {
    Module.instantiateWasm = function (imports, success) {
      resolve({ imports: imports, success: success });
      return {};
    };
  });
  var filesHook = new Promise(function (resolve) {
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
      addRunDependency('zeffolo-title');
      resolve();
    });
  });
  var wasmDone = false;
  var titleDone = false;
  function loadFirst() {
    var wasm = wasmDone ? Promise.resolve() : Promise.all([
      assetIndex().then(function (index) {
        return once('wasm', function () {
          return fetchBytes('zeffolo.wasm', 'zeffolo.wasm', index.wasm);
        });
      }), wasmHook]).then(function (got) {
        if (wasmDone) return;
        return WebAssembly.instantiate(got[0], got[1].imports).then(function (made) {
          if (wasmDone) return;
          wasmDone = true;
          got[1].success(made.instance, made.module);
        }, function (error) {
          delete loading.wasm;  // a damaged copy: fetch it again
          throw error;
        });
      });
    var title = titleDone ? Promise.resolve() : Promise.all([assetPack('title'), filesHook])
      .then(function (got) {
        if (titleDone) return;
        titleDone = true;
        writePack(got[0]);
        removeRunDependency('zeffolo-title');
      });
    Promise.all([wasm, title]).catch(function (error) {
      showFailure(error, loadFirst);
    });
  }
  function loadBehind() {
    var bar = document.getElementById('behind');
    if (!bar) {
      bar = document.createElement('div');
      bar.id = 'behind';
      document.body.appendChild(bar);
    }
    assetPack('rest').then(function (got) {
      writePack(got);
      page.complete = true;
      bar.remove();
      Module.zeffoloAudio.filesArrived();
      keepForOffline();
    }, function (error) {
      showFailure(error, loadBehind);
    });
  }
  loadFirst();

  // --- Offline: the service worker keeps the page and its files ---
  // Registered once everything is in, so its own copies never compete with
  // the first load. The voices fetched before it took charge are handed to
  // it to keep; later ones it keeps as they pass.
  function keepForOffline() {
    if (page.fixedStep && params.get('offline') !== '1') return;
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).then(function (registration) {
      var worker = registration.active;
      var voices = Object.keys(page.voicePacks).filter(function (code) {
        return page.voicePacks[code] === 'ready';
      });
      return keepVoices(worker, voices);
    }).then(function () {
      page.offlineReady = true;
    }, function (error) {
      console.warn('zeffolo: the page is not kept for offline play: ' + error);
    });
  }
  function keepVoices(worker, codes) {
    if (!worker || codes.length === 0) return Promise.resolve();
    var urls = [];
    codes.forEach(function (code) {
      urls.push('voices/' + code + '.json', 'voices/' + code + '.bin');
    });
    return new Promise(function (resolve, reject) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function (event) {
        if (event.data && event.data.kept) resolve();
        else reject(new Error(event.data && event.data.error));
      };
      worker.postMessage({ keep: urls }, [channel.port2]);
    });
  }

  // --- Stored settings: /data lives in IndexedDB ---
  // The store writes a temporary file and renames it over settings.json at
  // every flush; each finished write in /data is copied to the browser's
  // storage, one copy at a time, the last one after the last write.
  // Called inside a flush: the copy starts once the game's frame is over,
  // so it never sees the store's temporary file half way.
  function sync() {
    page.dirty = true;
    if (!page.syncQueued) {
      page.syncQueued = true;
      setTimeout(function () {
        page.syncQueued = false;
        startSync();
      }, 0);
    }
  }
  // A copy that fails is tried once more on a new connection: a connection
  // the browser closed (site storage cleared while the game runs) fails
  // every later copy, and a new one makes the storage again.
  function copyToStorage(done) {
    FS.syncfs(false, function (error) {
      if (!error) {
        done(null);
        return;
      }
      forgetConnection();
      FS.syncfs(false, done);
    });
  }
  function forgetConnection() {
    var db = IDBFS.dbs && IDBFS.dbs['/data'];
    if (!db) return;
    try {
      db.close();
    } catch (e) {}
    delete IDBFS.dbs['/data'];
  }
  function startSync() {
    if (page.syncing) {
      page.dirty = true;
      return;
    }
    page.syncing = true;
    page.dirty = false;
    copyToStorage(function (error) {
      page.syncing = false;
      page.saveError = error ? String(error && (error.message || error.name) || error) : null;
      if (error) console.warn('zeffolo: settings not saved in the browser: ' + page.saveError);
      if (page.dirty) {
        startSync();
        return;
      }
      var waiting = page.waiters;
      page.waiters = [];
      waiting.forEach(function (w) {
        if (page.saveError) w.reject(new Error('not saved: ' + page.saveError));
        else w.resolve();
      });
    });
  }
  function inData(path) {
    return typeof path === 'string' && path.indexOf('/data/') === 0;
  }
  // Resolves when every write so far is in the browser's storage; rejects
  // when the last copy failed (it is tried again at the next write).
  page.whenSaved = function () {
    if (!page.syncing && !page.dirty && !page.syncQueued) {
      return page.saveError ? Promise.reject(new Error('not saved: ' + page.saveError))
                            : Promise.resolve();
    }
    return new Promise(function (resolve, reject) {
      page.waiters.push({ resolve: resolve, reject: reject });
    });
  };

  Module.preRun.push(function () {
    ENV.LANG = lang ? lang.replace('-', '_') + '.UTF-8'
                    : fixed ? 'C.UTF-8' : (navigator.language || 'en').replace('-', '_') + '.UTF-8';
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('zeffolo-settings');
    FS.syncfs(true, function (error) {
      if (error) console.warn('zeffolo: stored settings not read: ' + error);
      // What the browser had kept, before the game reads it (for the test).
      try {
        page.storedAtStart = FS.readFile('/data/settings.json', { encoding: 'utf8' });
      } catch (e) {
        page.storedAtStart = null;
      }
      // After each rename into the folder (the store's flush) and each file
      // closed there (a saved picture), the folder goes to IndexedDB.
      var rename = FS.rename;
      FS.rename = function (from, to) {
        var result = rename.apply(FS, arguments);
        if (inData(to)) sync();
        return result;
      };
      var close = FS.close;
      FS.close = function (stream) {
        var path = stream && stream.path;
        var result = close.apply(FS, arguments);
        if (inData(path)) sync();
        return result;
      };
      removeRunDependency('zeffolo-settings');
    });
  });

  // --- Voice packs: fetched when the game's language wants one ---
  page.fetchVoicePack = function (code) {
    if (!/^[a-z]{2,3}$/.test(code) || page.voicePacks[code] === 'loading' ||
        page.voicePacks[code] === 'ready') return;
    page.voicePacks[code] = 'loading';
    var base = 'voices/' + code;
    Promise.all([fetch(base + '.json').then(function (r) {
                   if (!r.ok) throw new Error(r.status);
                   return r.json();
                 }),
                 fetch(base + '.bin').then(function (r) {
                   if (!r.ok) throw new Error(r.status);
                   return r.arrayBuffer();
                 })])
      .then(function (got) {
        var index = got[0];
        var bytes = new Uint8Array(got[1]);
        var folder = '/assets/sounds/voices/' + code;
        FS.mkdirTree(folder);
        index.files.forEach(function (f) {
          var name = String(f[0]);
          if (name.indexOf('/') >= 0 || name === '..' || name === '.') return;
          FS.writeFile(folder + '/' + name, bytes.subarray(f[1], f[1] + f[2]));
        });
        page.voicePacks[code] = 'ready';
      })
      .catch(function (error) {
        page.voicePacks[code] = 'failed';
        console.warn('zeffolo: the voices of "' + code + '" did not load: ' + error);
      });
  };

  // --- Input ---
  // A pointer is a touch; the mouse is finger 0, others count up from 1.
  var fingers = {};
  var nextFinger = 1;
  function designPoint(event, clamp) {
    var r = canvas.getBoundingClientRect();
    var x = (event.clientX - r.left) / r.width;
    var y = (event.clientY - r.top) / r.height;
    if (clamp) {
      x = Math.min(Math.max(x, 0), 1);
      y = Math.min(Math.max(y, 0), 1);
    } else if (x < 0 || x > 1 || y < 0 || y > 1) {
      return null;
    }
    return { x: x * design.width, y: (1 - y) * design.height };
  }
  function touch(phase, id, p) {
    if (page.running && !page.hasEnded) Module._zeffolo_touch(phase, id, p.x, p.y);
  }
  canvas.addEventListener('pointerdown', function (event) {
    Module.zeffoloAudio.unlock();
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    if (!page.complete) return;
    var p = designPoint(event, false);
    if (!p || fingers[event.pointerId] !== undefined) return;
    var id = event.pointerType === 'mouse' ? 0 : nextFinger++;
    fingers[event.pointerId] = id;
    try {
      canvas.setPointerCapture(event.pointerId);
    } catch (e) {}
    touch(0, id, p);
    event.preventDefault();
  });
  canvas.addEventListener('pointermove', function (event) {
    var id = fingers[event.pointerId];
    if (id === undefined) return;
    touch(1, id, designPoint(event, true));
    event.preventDefault();
  });
  function lift(phase) {
    return function (event) {
      var id = fingers[event.pointerId];
      if (id === undefined) return;
      delete fingers[event.pointerId];
      touch(phase, id, designPoint(event, true));
      event.preventDefault();
    };
  }
  canvas.addEventListener('pointerup', function (event) {
    Module.zeffoloAudio.unlock();
    lift(2)(event);
  });
  canvas.addEventListener('pointercancel', lift(3));
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  function back() {
    if (page.running && page.complete && !page.hasEnded) Module._zeffolo_back();
  }
  window.addEventListener('keydown', function (event) {
    Module.zeffoloAudio.unlock();
    if (event.repeat) return;
    if (event.key === 'Escape' || event.key === 'Backspace' || event.key === 'GoBack' ||
        event.key === 'BrowserBack') {
      back();
      event.preventDefault();
    }
  });
  // The browser's back (and a tablet's back gesture) is the game's Back:
  // one entry of history stands in front of the page and is put back after
  // every use, so the child stays on the page.
  history.pushState({ zeffolo: true }, '');
  window.addEventListener('popstate', function () {
    back();
    history.pushState({ zeffolo: true }, '');
  });
  document.addEventListener('visibilitychange', function () {
    var visible = document.visibilityState === 'visible';
    Module.zeffoloAudio.setVisible(visible);
    if (page.running) Module._zeffolo_visible(visible ? 1 : 0);
  });

  // --- Sound through Web Audio ---
  Module.zeffoloAudio = (function () {
    var context = null;
    var gains = [null, null];  // effects, music
    var volumes = [1, 1];
    var buffers = {};          // path -> Promise of an AudioBuffer
    var voices = {};           // effect id -> {source, stopped}
    var music = null;          // {path, loop, source, startedAt, offset, paused, ended}
    var unlocked = false;
    var visible = true;
    var sounded = [];          // the last effects that reached the speaker, by path

    function audioContext() {
      if (context) return context;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      context = new Context();
      // However the context comes to run (made inside the first tap, or
      // resumed by it), the music that waits starts then.
      context.onstatechange = function () {
        if (unlocked && visible) startMusic();
      };
      for (var i = 0; i < 2; ++i) {
        gains[i] = context.createGain();
        gains[i].gain.value = volumes[i];
        gains[i].connect(context.destination);
      }
      return context;
    }
    function sounding() {
      return context !== null && context.state === 'running';
    }
    function decoded(path) {
      if (buffers[path]) return buffers[path];
      var c = audioContext();
      if (!c) return Promise.reject(new Error('no Web Audio'));
      var promise = new Promise(function (resolve, reject) {
        var bytes = FS.readFile(path);
        c.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
                          resolve, reject);
      });
      promise.catch(function () {
        // Not kept: a file that comes later (the files behind the title
        // screen) is read again at its next play.
        if (buffers[path] === promise) delete buffers[path];
        console.warn('zeffolo: the browser cannot decode "' + path + '"');
      });
      buffers[path] = promise;
      return promise;
    }
    function startMusic() {
      var m = music;
      if (!m || m.paused || m.source || !sounding()) return;
      decoded(m.path).then(function (buffer) {
        if (music !== m || m.paused || m.source || !sounding()) return;
        var source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = m.loop;
        source.connect(gains[1]);
        var offset = buffer.duration > 0 ? m.offset % buffer.duration : 0;
        m.startedAt = context.currentTime - offset;
        source.onended = function () {
          if (music === m && m.source === source && !m.loop) m.ended = true;
        };
        m.source = source;
        source.start(0, offset);
      }, function () {
        // The title music comes with the files behind the title screen: it
        // starts when they are in, not never.
        if (music !== m) return;
        if (page.complete) m.ended = true;
        else m.waitingForFiles = true;
      });
    }
    function haltMusicSource(m) {
      if (!m || !m.source) return;
      m.source.onended = null;
      try {
        m.source.stop();
      } catch (e) {}
      m.source = null;
    }
    function resumeContext() {
      if (!context || !unlocked || !visible) return;
      if (context.state !== 'running') {
        context.resume().then(startMusic, function () {});
      } else {
        startMusic();
      }
    }

    return {
      // Called from every press and lift: browsers count only some of them
      // (a touch's lift, a mouse's press, a key) as the tap that lets a
      // page sound, so each one tries until the sound runs.
      unlock: function () {
        if (!audioContext()) return;
        unlocked = true;
        resumeContext();
      },
      setVisible: function (v) {
        visible = v;
        if (!context) return;
        if (v) {
          resumeContext();
        } else if (context.state === 'running') {
          context.suspend();
        }
      },
      playEffect: function (id, path, loop) {
        if (!sounding()) return;
        var voice = { source: null, stopped: false };
        voices[id] = voice;
        decoded(path).then(function (buffer) {
          if (voice.stopped || voices[id] !== voice) return;
          var source = context.createBufferSource();
          source.buffer = buffer;
          source.loop = loop;
          source.connect(gains[0]);
          source.onended = function () {
            if (voices[id] === voice) delete voices[id];
          };
          voice.source = source;
          source.start();
          sounded.push(path);
          if (sounded.length > 64) sounded.shift();
        }, function () {
          if (voices[id] === voice) delete voices[id];
        });
      },
      stopEffect: function (id) {
        var voice = voices[id];
        if (!voice) return;
        voice.stopped = true;
        delete voices[id];
        if (voice.source) {
          try {
            voice.source.stop();
          } catch (e) {}
        }
      },
      stopAllEffects: function () {
        Object.keys(voices).forEach(function (id) {
          Module.zeffoloAudio.stopEffect(id);
        });
      },
      isEffectPlaying: function (id) {
        return voices[id] !== undefined;
      },
      setVolume: function (which, value) {
        volumes[which] = value;
        if (gains[which]) gains[which].gain.value = value;
      },
      // The page's one sound context, which the taps let run: the
      // microphone (web/microphone.js) listens on it too.
      context: function () {
        return audioContext();
      },
      // The decode's promise, for whoever wants to know it is done (the
      // page's tests); the game itself never waits on it.
      preload: function (path) {
        return audioContext() ? decoded(path) : null;
      },
      playMusic: function (path, loop) {
        haltMusicSource(music);
        music = { path: path, loop: loop, source: null, startedAt: 0, offset: 0, paused: false,
                  ended: false };
        startMusic();
      },
      stopMusic: function () {
        haltMusicSource(music);
        music = null;
      },
      pauseMusic: function () {
        if (!music || music.paused) return;
        if (music.source) music.offset = context.currentTime - music.startedAt;
        music.paused = true;
        haltMusicSource(music);
      },
      resumeMusic: function () {
        if (!music || !music.paused) return;
        music.paused = false;
        startMusic();
      },
      musicEnded: function () {
        return !music || music.ended;
      },
      // The files behind the title screen are in: the music that waited on
      // them starts.
      filesArrived: function () {
        if (music && music.waitingForFiles) {
          music.waitingForFiles = false;
          startMusic();
        }
      },
      // What a tablet's speaker gives out now: for the page's tests.
      state: function () {
        return { context: context ? context.state : 'none', music: music ? music.path : null,
                 musicSounding: !!(music && music.source) && sounding(),
                 sounded: sounded.slice() };
      },
    };
  })();
})();
