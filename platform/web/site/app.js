// The page around the game: checks what the browser can do, downloads the program and the
// splash's asset bundle with a progress bar and the other bundles in the background, writes them
// into the program's file system at /pack, lays the canvas out at 3:4, turns pointer, touch,
// key, back and visibility events into calls into the program, and registers the service worker
// for offline play once every bundle is in.
/// An asset bundle: "TCPK", u32 version (1), u32 index length, the index as UTF-8 JSON
/// [[name, offset, size], ...] with offsets from the end of the index, then the files' bytes.
/// Gives [{name, bytes}] or throws an Error naming what is wrong; names are plain file names.
function tinyclinicParseBundle(buffer) {
  function damaged(why) { return new Error('an asset bundle is damaged: ' + why); }
  if (!(buffer instanceof ArrayBuffer) || buffer.byteLength < 12) throw damaged('too short');
  var view = new DataView(buffer);
  var magic = String.fromCharCode(view.getUint8(0), view.getUint8(1), view.getUint8(2), view.getUint8(3));
  if (magic !== 'TCPK') throw damaged('not a bundle');
  if (view.getUint32(4, true) !== 1) throw damaged('version ' + view.getUint32(4, true));
  var len = view.getUint32(8, true);
  if (len > buffer.byteLength - 12) throw damaged('the index is cut short');
  var index;
  try {
    index = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(new Uint8Array(buffer, 12, len)));
  } catch (e) {
    throw damaged('the index is not JSON');
  }
  if (!Array.isArray(index)) throw damaged('the index is not a list');
  var base = 12 + len, seen = {}, files = [];
  for (var i = 0; i < index.length; i++) {
    var e = index[i];
    if (!Array.isArray(e) || e.length !== 3) throw damaged('entry ' + i + ' is not [name, offset, size]');
    var name = e[0], offset = e[1], size = e[2];
    if (typeof name !== 'string' || !/^[^\/\\\u0000]{1,255}$/.test(name) || name[0] === '.')
      throw damaged('entry ' + i + ' names ' + JSON.stringify(name));
    if (Object.prototype.hasOwnProperty.call(seen, name)) throw damaged(name + ' comes twice');
    if (!Number.isSafeInteger(offset) || !Number.isSafeInteger(size) || offset < 0 || size < 0 ||
        base + offset + size > buffer.byteLength)
      throw damaged(name + ' lies outside the bundle');
    seen[name] = true;
    files.push({ name: name, bytes: new Uint8Array(buffer, base + offset, size) });
  }
  return files;
}
if (typeof module === 'object' && module.exports) module.exports = { parseBundle: tinyclinicParseBundle };

(typeof document === 'undefined' ? function () {} : function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('bar-fill');
  var bar = loading.querySelector('.bar');
  var text = document.getElementById('loading-text');
  var message = document.getElementById('message');
  var turn = document.getElementById('turn');
  var ASPECT = 3 / 4;  // width / height
  var MAX_DPR = 3;

  // The test hook and the timings (milliseconds since navigation started).
  var T = window.tinyclinic = {
    build: null, firstFrameMs: null, runtimeReadyMs: null, failed: null,
    scene: function () { return call('tc_web_scene', 'string') || ''; },
    dump: function () { return JSON.parse(call('tc_web_dump', 'string') || '{}'); },
    host: function () { return JSON.parse(call('tc_web_host_state', 'string') || '{}'); },
    // Design points (768 x 1024, origin bottom left) to page coordinates (CSS pixels).
    designToPage: function (x, y) {
      var r = canvas.getBoundingClientRect();
      return [r.left + x / 768 * r.width, r.top + (1 - y / 1024) * r.height];
    },
    // Canvas pixels (origin top left) to page coordinates.
    viewToPage: function (x, y) {
      var r = canvas.getBoundingClientRect();
      return [r.left + x * r.width / canvas.width, r.top + y * r.height / canvas.height];
    }
  };
  var running = false;
  function call(name, ret, types, argv) {
    if (!running || !window.Module || !Module.ccall) return null;
    return Module.ccall(name, ret || null, types || [], argv || []);
  }

  function fail(kind, detail) {
    var texts = {
      wasm: 'This browser cannot run WebAssembly, which Tiny Clinic needs. ' +
            'Please open it in a current Chrome, Firefox, Safari or Edge.',
      webgl: 'This browser or device has WebGL turned off or missing, which Tiny Clinic needs ' +
             'to draw. Please turn on hardware acceleration or try another browser.',
      renderer: 'WebGL is there but could not start the game\u2019s drawing.',
      download: 'The game could not be downloaded. Check the connection and reload the page.',
      crash: 'Something went wrong and the game stopped. Reload the page to play again.'
    };
    T.failed = kind;
    message.textContent = (texts[kind] || texts.crash) + (detail ? ' (' + detail + ')' : '');
    message.hidden = false;
    loading.hidden = true;
  }

  // Only whether the browser knows WebGL at all: a trial context costs as much as the game's own
  // (a third of a second on a slow phone). A context the game cannot get is reported by the
  // program (onFatal('webgl')).
  function webglKnown() {
    return typeof WebGLRenderingContext === 'function';
  }

  // The canvas fills the viewport at 3:4 (letterboxed on wide screens); its pixel size is its
  // CSS size times the device pixel ratio, and the program follows it each frame.
  function layout() {
    var vw = window.innerWidth, vh = window.innerHeight;
    var h = Math.min(vh, vw / ASPECT), w = h * ASPECT;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    canvas.style.left = (vw - w) / 2 + 'px';
    canvas.style.top = (vh - h) / 2 + 'px';
    var dpr = Math.min(window.devicePixelRatio || 1, MAX_DPR);
    var pw = Math.max(1, Math.round(w * dpr)), ph = Math.max(1, Math.round(h * dpr));
    if (canvas.width !== pw) canvas.width = pw;
    if (canvas.height !== ph) canvas.height = ph;
    turn.hidden = !(vw > vh * 1.05);
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  layout();

  // The page around the game: the bars beside the 3:4 canvas show the running scene's background
  // picture, from a small copy each bundle brings blurred and dimmed (backdrops.json:
  // {picture: [w, h, base64 RGB]}); a scene of a plain colour shows that colour, dimmed alike,
  // and one whose background has no copy keeps what the bars showed. The program names them
  // once a scene shows (picture "" for a plain colour); the browser scales the small canvas.
  var backdrop = document.getElementById('backdrop');
  var backdrops = {};
  window.tinyclinicBackdrop = function (picture, rgb) {
    var copy = picture ? backdrops[picture] : null;
    if (picture && !copy) return;
    var w = copy ? copy[0] : 1, h = copy ? copy[1] : 1;
    var bytes = copy ? atob(copy[2]) : null;
    if (copy && bytes.length !== w * h * 3) return;
    if (backdrop.width !== w || backdrop.height !== h) {
      backdrop.width = w;
      backdrop.height = h;
    }
    var g = backdrop.getContext('2d');
    var image = g.createImageData(w, h), d = image.data;
    for (var i = 0, j = 0; i < d.length; i += 4, j += 3) {
      d[i] = bytes ? bytes.charCodeAt(j) : rgb[0] * 0.78;
      d[i + 1] = bytes ? bytes.charCodeAt(j + 1) : rgb[1] * 0.78;
      d[i + 2] = bytes ? bytes.charCodeAt(j + 2) : rgb[2] * 0.78;
      d[i + 3] = 255;
    }
    g.putImageData(image, 0, 0);
  };

  // Input ------------------------------------------------------------------------------------
  function unlockAudio() {
    var A = window.Module && Module.tcAudio;
    if (A && A.ctx.state !== 'running') A.unlock();
  }
  function canvasPoint(e) {
    var r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  }
  function touch(phase, id, e) {
    if (!running) return;
    var p = canvasPoint(e);
    Module._tc_web_touch(phase, id, p[0], p[1]);
  }
  var active = {};
  if (window.PointerEvent) {
    canvas.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      unlockAudio();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      active[e.pointerId] = true;
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
      touch(0, e.pointerId, e);
    });
    canvas.addEventListener('pointermove', function (e) {
      if (!active[e.pointerId]) return;
      var list = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      if (list.length === 0) list = [e];
      for (var i = 0; i < list.length; i++) touch(1, e.pointerId, list[i]);
    });
    var end = function (phase) {
      return function (e) {
        unlockAudio();
        if (!active[e.pointerId]) return;
        delete active[e.pointerId];
        touch(phase, e.pointerId, e);
      };
    };
    canvas.addEventListener('pointerup', end(2));
    canvas.addEventListener('pointercancel', end(3));
  } else {
    // Browsers without pointer events: touch events, then the mouse.
    var touches = function (phase) {
      return function (e) {
        e.preventDefault();
        unlockAudio();
        for (var i = 0; i < e.changedTouches.length; i++) {
          var t = e.changedTouches[i];
          touch(phase, 1000 + t.identifier, t);
        }
      };
    };
    canvas.addEventListener('touchstart', touches(0), { passive: false });
    canvas.addEventListener('touchmove', touches(1), { passive: false });
    canvas.addEventListener('touchend', touches(2), { passive: false });
    canvas.addEventListener('touchcancel', touches(3), { passive: false });
    var mouseDown = false;
    canvas.addEventListener('mousedown', function (e) {
      if (e.button !== 0) return;
      unlockAudio();
      mouseDown = true;
      touch(0, 1, e);
    });
    window.addEventListener('mousemove', function (e) { if (mouseDown) touch(1, 1, e); });
    window.addEventListener('mouseup', function (e) {
      if (!mouseDown) return;
      mouseDown = false;
      touch(2, 1, e);
    });
  }
  // Page scrolling, pinch zoom, double-tap zoom, long-press menus and selection stay off.
  var stop = function (e) { e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);
  document.addEventListener('contextmenu', stop);
  document.addEventListener('selectstart', stop);
  document.addEventListener('touchend', unlockAudio);
  window.addEventListener('blur', function () { if (running) Module._tc_web_cancel_touches(); });

  window.addEventListener('keydown', function (e) {
    unlockAudio();
    if (e.key !== 'Escape' && e.key !== 'GoBack' && e.key !== 'BrowserBack') return;
    e.preventDefault();
    if (running && !e.repeat) Module._tc_web_key(0, 1);
  });
  window.addEventListener('keyup', function (e) {
    if (e.key !== 'Escape' && e.key !== 'GoBack' && e.key !== 'BrowserBack') return;
    if (running) Module._tc_web_key(0, 0);
  });
  // The back gesture: one history entry of our own; going back from it is the back key, and
  // the entry is put back for the next time.
  function armBack() {
    if (!history.state || !history.state.tinyclinic) history.pushState({ tinyclinic: 1 }, '');
  }
  window.addEventListener('popstate', function () {
    if (!running) return;
    Module._tc_web_key(0, 1);
    Module._tc_web_key(0, 0);
    armBack();
  });
  document.addEventListener('visibilitychange', function () {
    if (running) Module._tc_web_visibility(document.hidden ? 1 : 0);
  });

  // Loading ----------------------------------------------------------------------------------
  // The build's list (in the page, or build.json) names the program and the asset bundles in
  // load order, the splash's first. The game starts once the program and the splash's bundle are
  // in; the other bundles follow one after another in the background, each written into /pack
  // and announced to the game when it arrives. A scene change that needs a bundle still on its
  // way waits (Module.onHold): the loading screen shows that bundle's progress meanwhile.
  var info = null, got = {}, focus = [], held = [], fsReady = false, stalled = false;
  var arrivedBundles = {}, unwritten = [];
  T.groupMs = {};  // group -> milliseconds since navigation when it was in /pack
  T.held = function () { return held.slice(); };
  function progress() {
    var sum = 0, total = 0;
    focus.forEach(function (f) { sum += Math.min(got[f.file] || 0, f.size); total += f.size; });
    var f = total > 0 ? Math.min(1, sum / total) : 0;
    fill.style.width = (f * 100).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', Math.round(f * 100));
    text.textContent = stalled ? 'Waiting for the connection\u2026'
      : 'Loading\u2026 ' + (sum / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB';
  }
  /// Each finished download also goes into this build's cache (for offline play), unless the
  /// service worker has it there already.
  function keep(name, bytes) {
    if (!window.caches || !window.isSecureContext) return;
    caches.open('tinyclinic-' + T.build).then(function (cache) {
      return cache.match(name).then(function (hit) {
        if (hit) return;
        var type = /\.wasm$/.test(name) ? 'application/wasm' : /\.js$/.test(name)
          ? 'text/javascript' : 'application/octet-stream';
        return cache.put(name, new Response(bytes, { headers: { 'Content-Type': type } }));
      });
    }).catch(function (e) { console.warn('tinyclinic: not kept for offline play: ' + e.message); });
  }
  function download(name, size) {
    got[name] = 0;
    return fetch(name).then(function (r) {
      if (!r.ok) throw new Error(name + ': HTTP ' + r.status);
      if (!r.body || !r.body.getReader) {
        return r.arrayBuffer().then(function (b) { got[name] = b.byteLength; progress(); return b; });
      }
      var reader = r.body.getReader(), chunks = [], n = 0;
      var pump = function () {
        return reader.read().then(function (step) {
          if (step.done) return;
          chunks.push(step.value);
          n += step.value.length;
          got[name] = Math.min(n, size);
          progress();
          return pump();
        });
      };
      return pump().then(function () {
        var out = new Uint8Array(n), at = 0;
        for (var i = 0; i < chunks.length; i++) { out.set(chunks[i], at); at += chunks[i].length; }
        return out.buffer;
      });
    }).then(function (buffer) {
      if (buffer.byteLength !== size) throw new Error(name + ' is cut short');
      keep(name, buffer);
      return buffer;
    });
  }
  /// Writes a bundle's files into /pack; true if it brought the atlas table.
  function writePack(buffer) {
    var files = tinyclinicParseBundle(buffer), atlas = false;
    for (var i = 0; i < files.length; i++) {
      atlas = atlas || files[i].name === 'atlas.tsv';
      if (files[i].name === 'backdrops.json') {
        var list = JSON.parse(new TextDecoder().decode(files[i].bytes));
        for (var k in list) if (Object.prototype.hasOwnProperty.call(list, k)) backdrops[k] = list[k];
      } else {
        Module.FS.writeFile('/pack/' + files[i].name, files[i].bytes);
      }
    }
    return atlas;
  }

  /// Writes the bundles that arrived into /pack (once the file system exists; all but the first
  /// once the first frame is out, so that they do not hold it up) and tells the game.
  function settle() {
    if (!fsReady) return;
    while (unwritten.length) {
      var b = unwritten[0];
      if (b !== info.bundles[0] && !T.firstFrameMs) return;
      unwritten.shift();
      // The first bundle has its own share of the atlas table, a later one the whole table.
      var atlas = writePack(arrivedBundles[b.group]);
      delete arrivedBundles[b.group];
      T.groupMs[b.group] = performance.now();
      if (running && atlas) Module.ccall('tc_web_atlas_changed', null, [], []);
      if (running) Module.ccall('tc_web_group_arrived', null, ['string'], [b.group]);
    }
  }
  function arrived(b, buffer) {
    arrivedBundles[b.group] = buffer;
    unwritten.push(b);
    settle();
  }
  /// The bundles after the first, one at a time in load order; a failed download is tried again.
  function fetchRest(rest) {
    if (!rest.length) {
      T.allLoadedMs = performance.now();
      registerWorker();
      return;
    }
    var b = rest[0];
    download(b.file, b.size).then(function (buffer) {
      stalled = false;
      arrived(b, buffer);
      fetchRest(rest.slice(1));
    }).catch(function (e) {
      console.warn('tinyclinic: ' + e.message + '; trying again');
      stalled = true;
      if (held.length) progress();
      setTimeout(function () { fetchRest(rest); }, 3000);
    });
  }
  function bundlesOf(groups) {
    return info.bundles.filter(function (b) { return groups.indexOf(b.group) >= 0; });
  }
  function argumentsFromQuery() {
    var q = new URLSearchParams(location.search), out = [];
    ['start', 'level', 'ads', 'seed', 'autoplay'].forEach(function (k) {
      if (q.has(k)) out.push('--' + k, q.get(k));
    });
    return out;
  }

  function boot() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return fail('wasm');
    if (!webglKnown()) return fail('webgl');
    // The page carries its build's list (make_site.js); build.json is the same list.
    var listed = window.tinyclinicBuild ? Promise.resolve(window.tinyclinicBuild)
      : fetch('build.json', { cache: 'no-cache' }).then(function (r) {
        if (!r.ok) throw new Error('build.json: HTTP ' + r.status);
        return r.json();
      });
    listed.then(function (i) {
      info = i;
      T.build = info.hash;
      var first = info.bundles[0];
      focus = [{ file: info.program.wasm, size: info.program.wasmSize }, first];
      progress();
      var ready = Promise.all([download(info.program.wasm, info.program.wasmSize),
                               download(first.file, first.size)]);
      // The loader's icon waits for them: on a slow link it would take their bandwidth.
      var icon = document.getElementById('loading-icon');
      var showIcon = function () { if (icon && icon.dataset.src) icon.src = icon.dataset.src; };
      ready.then(showIcon, showIcon);
      var wasm = ready.then(function (parts) {
        arrived(first, parts[1]);
        text.textContent = 'Starting\u2026';
        fetchRest(info.bundles.slice(1));
        return parts[0];
      });
      wasm.catch(function () { /* told below */ });
      start(wasm);
      ready.catch(function (e) {
        console.warn('tinyclinic: ' + e.message);
        fail('download', e.message);
      });
    }).catch(function (e) {
      console.warn('tinyclinic: ' + e.message);
      fail('download', e.message);
    });
  }

  /// Loads the program at once; it is instantiated when `wasm` (its bytes) is in.
  function start(wasm) {
    window.Module = {
      canvas: canvas,
      arguments: argumentsFromQuery(),
      instantiateWasm: function (imports, done) {
        wasm.then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
          .then(function (r) { done(r.instance, r.module); })
          .catch(function (e) { if (!T.failed) fail('download', e.message); });
        return {};
      },
      preRun: [function () {
        Module.FS.mkdir('/pack');
        fsReady = true;
        settle();
      }],
      print: function (s) { console.log(s); },
      printErr: function (s) { console.warn(s); },
      onRuntimeInitialized: function () {
        running = true;
        T.runtimeReadyMs = performance.now();
        // The game hears which groups are still on their way before it starts.
        info.bundles.forEach(function (b) {
          if (!(b.group in T.groupMs)) Module.ccall('tc_web_group_pending', null, ['string'], [b.group]);
        });
        armBack();
      },
      onFirstFrame: function () {
        T.firstFrameMs = performance.now();
        if (!held.length) loading.hidden = true;
        setTimeout(settle, 0);
      },
      onHold: function (groups) {
        held = groups;
        if (held.length) {
          // The bar shows what is still to come of what the change waits for.
          var coming = bundlesOf(held).filter(function (b) { return !(b.group in T.groupMs); });
          focus = coming.length ? coming : bundlesOf(held);
          progress();
        }
        if (T.firstFrameMs) loading.hidden = !held.length;
      },
      onFatal: function (kind) { fail(kind); },
      onGameEnded: function () {
        running = false;
        message.textContent = 'Thanks for playing Tiny Clinic! Reload the page to play again.';
        message.hidden = false;
      },
      onAbort: function (what) { running = false; fail('crash', String(what)); }
    };
    var s = document.createElement('script');
    s.src = info.program.js;
    s.onerror = function () { fail('download', info.program.js); };
    document.body.appendChild(s);
  }

  // The service worker comes once every bundle is in, so that it does not download them a
  // second time beside the page.
  var workerWanted;
  T.serviceWorker = new Promise(function (resolve) { workerWanted = resolve; }).then(function () {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return null;
    return navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).catch(function (e) { console.warn('tinyclinic: no offline play: ' + e.message); });
  });
  function registerWorker() { workerWanted(); }
  boot();
})();
