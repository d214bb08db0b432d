// The page's microphone for a parent's own voice. getUserMedia is asked only
// when the parent taps a number or letter to record it, never before; the
// samples go to the game (Module.zeffoloMicrophone, read by
// web/web_microphone.cpp) and nowhere else. Echo cancelling, noise
// suppression and automatic gain stay off: the game levels the word itself.
//
// The capture runs on the page's own sound context (Module.zeffoloAudio),
// which every tap has already let run: a context of its own, made in a frame
// after the tap rather than inside it, may stay suspended (Safari, a
// stricter autoplay setting) and then hears nothing at all. The samples are
// taken on the audio thread (an AudioWorklet) and queued to the page, so a
// slow frame delays them but loses none; a ScriptProcessor on the page's
// thread, which drops what it is late for, is only the fallback for a
// browser without worklets.
(function () {
  'use strict';
  var mic = { context: null, own: null, stream: null, source: null, node: null, chunks: [],
              size: 0, flowing: false, failure: 0, ready: false, generation: 0 };
  // Per context: the promise of the capture worklet's module.
  var worklets = [];

  // Hands on blocks of 2048 samples (about 43 ms): few messages, little delay.
  var kWorklet =
    'class ZeffoloCapture extends AudioWorkletProcessor {' +
    '  constructor() { super(); this.block = new Float32Array(2048); this.at = 0; }' +
    '  process(inputs) {' +
    '    var input = inputs[0] && inputs[0][0];' +
    '    if (!input) return true;' +
    '    for (var i = 0; i < input.length; ++i) {' +
    '      this.block[this.at++] = input[i];' +
    '      if (this.at === this.block.length) {' +
    '        this.port.postMessage(this.block, [this.block.buffer]);' +
    '        this.block = new Float32Array(2048); this.at = 0;' +
    '      }' +
    '    }' +
    '    return true;' +
    '  }' +
    '}' +
    'registerProcessor("zeffolo-capture", ZeffoloCapture);';

  function workletFor(context) {
    if (!context.audioWorklet || typeof AudioWorkletNode === 'undefined' || !window.Blob ||
        !window.URL || !URL.createObjectURL) {
      return Promise.reject(new Error('no AudioWorklet'));
    }
    for (var i = 0; i < worklets.length; ++i) {
      if (worklets[i].context === context) return worklets[i].promise;
    }
    var url = URL.createObjectURL(new Blob([kWorklet], { type: 'application/javascript' }));
    var promise = context.audioWorklet.addModule(url);
    promise.then(function () { URL.revokeObjectURL(url); }, function () { URL.revokeObjectURL(url); });
    worklets.push({ context: context, promise: promise });
    return promise;
  }

  function heard(samples) {
    if (!mic.flowing) return;
    mic.chunks.push(samples);
    mic.size += samples.length;
  }

  function release() {
    if (mic.node) {
      if (mic.node.port) mic.node.port.onmessage = null;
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

  function pageContext() {
    var audio = Module.zeffoloAudio;
    var context = audio && audio.context ? audio.context() : null;
    if (context) return context;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!mic.own && Context) mic.own = new Context();
    return mic.own;
  }

  // The stream's source on `context`; a browser that cannot take a microphone
  // at another rate than the context's (Firefox) gets a context of the
  // microphone's own rate.
  function sourceFor(stream) {
    var context = pageContext();
    try {
      return { context: context, source: context.createMediaStreamSource(stream) };
    } catch (e) {
      var Context = window.AudioContext || window.webkitAudioContext;
      var track = stream.getAudioTracks()[0];
      var settings = track && track.getSettings ? track.getSettings() : {};
      if (!mic.own || (settings.sampleRate && mic.own.sampleRate !== settings.sampleRate)) {
        mic.own = settings.sampleRate ? new Context({ sampleRate: settings.sampleRate }) : new Context();
      }
      return { context: mic.own, source: mic.own.createMediaStreamSource(stream) };
    }
  }

  function connect(generation, stream) {
    var made;
    try {
      made = sourceFor(stream);
    } catch (e) {
      stream.getTracks().forEach(function (t) { t.stop(); });
      mic.failure = 1;
      return;
    }
    var context = made.context;
    mic.stream = stream;
    mic.context = context;
    mic.source = made.source;
    if (context.state !== 'running') context.resume().catch(function () {});
    function started(node) {
      if (generation !== mic.generation) {
        try { node.disconnect(); } catch (e) {}
        return;
      }
      mic.node = node;
      mic.source.connect(node);
      // A capture node runs only when it leads somewhere; its output is silence.
      node.connect(context.destination);
      mic.ready = true;
    }
    workletFor(context).then(function () {
      if (generation !== mic.generation) return;
      var node = new AudioWorkletNode(context, 'zeffolo-capture',
                                      { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1] });
      node.port.onmessage = function (event) { heard(event.data); };
      started(node);
    }).catch(function () {
      if (generation !== mic.generation || mic.node) return;
      var node = context.createScriptProcessor(4096, 1, 1);
      node.onaudioprocess = function (event) {
        heard(new Float32Array(event.inputBuffer.getChannelData(0)));
      };
      started(node);
    });
  }

  Module.zeffoloMicrophone = {
    // 0: asked (the answer comes later); 1: this browser has no microphone API.
    open: function () {
      release();
      mic.failure = 0;
      var generation = ++mic.generation;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia || !Context) return 1;
      var context = pageContext();
      if (context && context.state !== 'running') context.resume().catch(function () {});
      navigator.mediaDevices.getUserMedia({
        audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false }
      }).then(function (stream) {
        if (generation !== mic.generation) {
          stream.getTracks().forEach(function (t) { t.stop(); });
          return;
        }
        connect(generation, stream);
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
    // Samples flow once the capture node runs on a running context.
    ready: function () {
      return mic.ready && mic.context && mic.context.state === 'running' ? 1 : 0;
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
