// The page's side of the web host (web/main.cpp), put before the compiled
// game by emcc --pre-js: the URL's options, the canvas and its input, the
// stored settings in the browser's IndexedDB, the voice packs fetched when
// chosen, and the sound (Module.zeffoloAudio, for web/web_audio_device.cpp).
//
// URL options: fixed=1 (every frame is 1/60 s of game time, as headless;
// hold=S stops the frames at S seconds of game time until the page's
// Module._zeffolo_hold_at moves it),
// seed=N (the random source's seed), events=1 (keep the event record in
// Module.zeffoloPage.events; on in fixed mode), lang=xx (the device
// language; fixed mode without it is English), draw=software (SDL's software
// drawing, as fixed mode has, in place of WebGL).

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
    voicePacks: {},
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
      if (note) note.remove();
    }
  };

  page.started = function () {
    page.running = true;
  };

  page.ended = function () {
    page.hasEnded = true;
    var note = document.createElement('div');
    note.id = 'ended';
    note.textContent = 'Bye! Reload the page to play again.';
    document.body.appendChild(note);
  };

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
  function startSync() {
    if (page.syncing) {
      page.dirty = true;
      return;
    }
    page.syncing = true;
    page.dirty = false;
    FS.syncfs(false, function (error) {
      page.syncing = false;
      if (error) console.warn('zeffolo: settings not saved in the browser: ' + error);
      if (page.dirty) {
        startSync();
        return;
      }
      var waiting = page.waiters;
      page.waiters = [];
      waiting.forEach(function (resolve) {
        resolve();
      });
    });
  }
  function inData(path) {
    return typeof path === 'string' && path.indexOf('/data/') === 0;
  }
  // Resolves when every write so far is in the browser's storage.
  page.whenSaved = function () {
    if (!page.syncing && !page.dirty && !page.syncQueued) return Promise.resolve();
    return new Promise(function (resolve) {
      page.waiters.push(resolve);
    });
  };

  Module.preRun = Module.preRun || [];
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
    if (!/^[a-z]{2,3}$/.test(code) || page.voicePacks[code]) return;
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
    if (page.running && !page.hasEnded) Module._zeffolo_back();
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

    function audioContext() {
      if (context) return context;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      context = new Context();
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
        if (music === m) m.ended = true;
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
        if (context.state !== 'running') resumeContext();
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
      preload: function (path) {
        if (audioContext()) decoded(path);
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
    };
  })();
})();
