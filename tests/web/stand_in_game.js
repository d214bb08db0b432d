// A stand-in for the compiled game, for testing the page's side
// (web/zeffolo_page.js) without emscripten: it comes after the page's script
// as the compiled game does after --pre-js, and gives the page what it uses
// of the game and of emscripten's runtime. Every call the page makes into
// the game lands in Module.zeffoloPage.events, one JSON text each.
//
// The file system keeps files in memory; syncfs copies the folders mounted
// as IDBFS to and from the browser's IndexedDB, whole, as emscripten's does.
// The page's files come as the built page's do (assets.json, the packages,
// a wasm, an empty module here), loaded by the page's own script.

var HEAPU8 = new Uint8Array(16);

var ENV = {};

var IDBFS = { name: 'IDBFS' };

var FS = (function () {
  var files = {};  // path -> Uint8Array
  var folders = { '/': true };
  var mounts = [];  // folders kept in IndexedDB

  // As emscripten's, '.' and '..' are walked.
  function normal(path) {
    var parts = [];
    path.split('/').forEach(function (part) {
      if (part === '..') parts.pop();
      else if (part && part !== '.') parts.push(part);
    });
    return '/' + parts.join('/');
  }
  function parent(path) {
    var cut = path.lastIndexOf('/');
    return cut <= 0 ? '/' : path.slice(0, cut);
  }
  function noEntry(path) {
    var e = new Error('no such file: ' + path);
    e.errno = 44;
    return e;
  }
  function database() {
    return new Promise(function (resolve, reject) {
      var ask = indexedDB.open('zeffolo-stand-in', 1);
      ask.onupgradeneeded = function () {
        ask.result.createObjectStore('files');
      };
      ask.onsuccess = function () {
        resolve(ask.result);
      };
      ask.onerror = function () {
        reject(ask.error);
      };
    });
  }
  function under(path, folder) {
    return path.indexOf(folder + '/') === 0;
  }

  return {
    mkdir: function (path) {
      if (!folders[parent(path)]) throw noEntry(parent(path));
      folders[path] = true;
    },
    mkdirTree: function (path) {
      var sofar = '';
      path.split('/').forEach(function (part) {
        if (!part) return;
        sofar += '/' + part;
        folders[sofar] = true;
      });
    },
    mount: function (type, options, path) {
      if (type !== IDBFS) throw new Error('the stand-in mounts IDBFS only');
      mounts.push(path);
    },
    open: function (path, flags) {
      path = normal(path);
      if (!folders[parent(path)]) throw noEntry(path);
      return { path: path, chunks: [] };
    },
    write: function (stream, bytes) {
      stream.chunks.push(new Uint8Array(bytes));
    },
    // As emscripten's: the file's bytes are there once it is closed.
    close: function (stream) {
      var size = stream.chunks.reduce(function (n, c) { return n + c.length; }, 0);
      var all = new Uint8Array(size);
      var at = 0;
      stream.chunks.forEach(function (c) {
        all.set(c, at);
        at += c.length;
      });
      files[stream.path] = all;
    },
    writeFile: function (path, data) {
      var bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
      var stream = FS.open(path, 'w');
      FS.write(stream, bytes);
      FS.close(stream);
    },
    readFile: function (path, options) {
      path = normal(path);
      if (!files[path]) throw noEntry(path);
      if (options && options.encoding === 'utf8') return new TextDecoder().decode(files[path]);
      return files[path];
    },
    rename: function (from, to) {
      if (!files[from]) throw noEntry(from);
      files[to] = files[from];
      delete files[from];
    },
    analyzePath: function (path) {
      path = normal(path);
      return { exists: files[path] !== undefined || folders[path] === true };
    },
    // populate: IndexedDB -> memory; otherwise memory -> IndexedDB, the
    // stored copy made equal to the folders' files.
    syncfs: function (populate, done) {
      database().then(function (db) {
        var step = db.transaction('files', populate ? 'readonly' : 'readwrite');
        var store = step.objectStore('files');
        if (populate) {
          var all = store.openCursor();
          all.onsuccess = function () {
            var cursor = all.result;
            if (!cursor) return;
            files[cursor.key] = new Uint8Array(cursor.value);
            cursor.continue();
          };
        } else {
          store.clear();
          Object.keys(files).forEach(function (path) {
            if (mounts.some(function (m) { return under(path, m); })) store.put(files[path], path);
          });
        }
        step.oncomplete = function () {
          db.close();
          done(null);
        };
        step.onerror = function () {
          db.close();
          done(step.error);
        };
      }, done);
    },
  };
})();

var standIn = (function () {
  var page = Module.zeffoloPage;
  var dependencies = {};
  var started = false;

  function record(kind, fields) {
    var e = { kind: kind };
    Object.keys(fields).forEach(function (k) {
      e[k] = fields[k];
    });
    page.recordEvent(JSON.stringify(e));
  }

  // A short silent sound, for the page's Web Audio to play.
  function silence() {
    var samples = 4410;
    var bytes = new Uint8Array(44 + samples * 2);
    var v = new DataView(bytes.buffer);
    function text(at, s) {
      for (var i = 0; i < s.length; ++i) bytes[at + i] = s.charCodeAt(i);
    }
    text(0, 'RIFF');
    v.setUint32(4, 36 + samples * 2, true);
    text(8, 'WAVEfmt ');
    v.setUint32(16, 16, true);
    v.setUint16(20, 1, true);      // PCM
    v.setUint16(22, 1, true);      // mono
    v.setUint32(24, 44100, true);
    v.setUint32(28, 88200, true);
    v.setUint16(32, 2, true);
    v.setUint16(34, 16, true);
    text(36, 'data');
    v.setUint32(40, samples * 2, true);
    return bytes;
  }

  // What the game's main does with the page: starts, and asks for the
  // voices of the device's language when it is not English.
  function main() {
    started = true;
    FS.mkdirTree('/assets/sounds');
    FS.writeFile('/assets/sounds/silence.wav', silence());
    record('start', { lang: ENV.LANG });
    page.frameShown();
    page.started();
    var code = String(ENV.LANG || '').split(/[_.]/)[0].toLowerCase();
    if (code && code !== 'c' && code !== 'en') page.fetchVoicePack(code);
  }
  function runIfReady() {
    if (!started && Object.keys(dependencies).length === 0) main();
  }

  window.addRunDependency = function (name) {
    dependencies[name] = true;
  };
  window.removeRunDependency = function (name) {
    delete dependencies[name];
    runIfReady();
  };

  Module._zeffolo_touch = function (phase, id, x, y) {
    record('touch', { phase: phase, id: id, x: x, y: y });
  };
  // As SDL's window does: the canvas takes the size.
  Module._zeffolo_canvas_pixels = function (w, h) {
    var canvas = document.getElementById('canvas');
    canvas.width = w;
    canvas.height = h;
  };
  Module._zeffolo_back = function () {
    record('back', {});
  };
  Module._zeffolo_visible = function (visible) {
    record('visible', { visible: visible });
  };

  setTimeout(function () {
    // As emscripten's: the page's script instantiates the wasm and hands
    // it back; the game's main waits for it.
    if (Module.instantiateWasm) {
      window.addRunDependency('wasm');
      Module.instantiateWasm({}, function () {
        window.removeRunDependency('wasm');
      });
    }
    var preRun = Module.preRun;
    if (typeof preRun === 'function') preRun = [preRun];
    (preRun || []).forEach(function (f) {
      f();
    });
    runIfReady();
  }, 0);

  return {
    // The game's store: the text goes to a temporary file, which is renamed
    // over settings.json.
    flushSettings: function (text) {
      FS.writeFile('/data/settings.json.tmp', text);
      FS.rename('/data/settings.json.tmp', '/data/settings.json');
    },
    // A picture the child made, written straight into its file.
    savePicture: function (name, text) {
      var stream = FS.open('/data/' + name, 'w');
      FS.write(stream, new TextEncoder().encode(text));
      FS.close(stream);
    },
  };
})();
Module.standIn = standIn;
