// The page's microphone for a parent's own voice. getUserMedia is asked only
// when the parent taps a number or letter to record it, never before; the
// samples go to the game (Module.zeffoloMicrophone, read by
// web/web_microphone.cpp) and nowhere else. Echo cancelling, noise
// suppression and automatic gain stay off: the game levels the word itself.
(function () {
  'use strict';
  var mic = { context: null, stream: null, source: null, node: null, chunks: [], size: 0,
              flowing: false, failure: 0, ready: false, generation: 0 };

  function release() {
    if (mic.node) {
      mic.node.onaudioprocess = null;
      try { mic.node.disconnect(); } catch (e) {}
    }
    if (mic.source) {
      try { mic.source.disconnect(); } catch (e) {}
    }
    if (mic.stream) mic.stream.getTracks().forEach(function (t) { t.stop(); });
    mic.node = mic.source = mic.stream = null;
    mic.chunks = [];
    mic.size = 0;
    mic.flowing = false;
    mic.ready = false;
  }

  Module.zeffoloMicrophone = {
    // 0: asked (the answer comes later); 1: this browser has no microphone API.
    open: function () {
      release();
      mic.failure = 0;
      var generation = ++mic.generation;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia || !Context) return 1;
      if (!mic.context) mic.context = new Context();
      if (mic.context.state !== 'running') mic.context.resume();
      navigator.mediaDevices.getUserMedia({
        audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false }
      }).then(function (stream) {
        if (generation !== mic.generation) {
          stream.getTracks().forEach(function (t) { t.stop(); });
          return;
        }
        mic.stream = stream;
        mic.source = mic.context.createMediaStreamSource(stream);
        mic.node = mic.context.createScriptProcessor(4096, 1, 1);
        mic.node.onaudioprocess = function (event) {
          if (!mic.flowing) return;
          var chunk = new Float32Array(event.inputBuffer.getChannelData(0));
          mic.chunks.push(chunk);
          mic.size += chunk.length;
        };
        mic.source.connect(mic.node);
        // A processor runs only when it leads somewhere; its output is silence.
        mic.node.connect(mic.context.destination);
        mic.ready = true;
      }, function (error) {
        if (generation !== mic.generation) return;
        var none = error && (error.name === 'NotFoundError' || error.name === 'OverconstrainedError');
        mic.failure = none ? 1 : 2;
      });
      return 0;
    },
    resume: function () {
      mic.chunks = [];
      mic.size = 0;
      mic.flowing = true;
    },
    close: function () {
      ++mic.generation;
      release();
    },
    ready: function () {
      return mic.ready ? 1 : 0;
    },
    // 0: none; 1: no microphone found; 2: the parent or the browser said no.
    failure: function () {
      return mic.failure;
    },
    rate: function () {
      return mic.context ? mic.context.sampleRate : 44100;
    },
    available: function () {
      return mic.size;
    },
    // Copies up to n samples into the game's memory at ptr (bytes).
    takeInto: function (ptr, n) {
      var at = ptr >> 2;
      var end = at + n;
      while (at < end && mic.chunks.length) {
        var chunk = mic.chunks[0];
        var count = Math.min(chunk.length, end - at);
        HEAPF32.set(chunk.subarray(0, count), at);
        at += count;
        mic.size -= count;
        if (count === chunk.length) {
          mic.chunks.shift();
        } else {
          mic.chunks[0] = chunk.subarray(count);
        }
      }
    }
  };
})();
