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
/// What is wrong with a download of `name`, or null when it is the file the build's list names:
/// `size` bytes, the hash a content-named file ("stem.HASH.ext") carries in its name (`sha256` is
/// the download's, in hex, where the browser can compute it), and for a bundle (`bundle`: its
/// entry in the list) a readable bundle of `bundle.count` files.
function tinyclinicCheckDownload(name, size, bundle, buffer, sha256) {
  if (buffer.byteLength !== size) return name + ' has ' + buffer.byteLength + ' bytes, not ' + size;
  var named = /\.([0-9a-f]{10})\.[a-z0-9]+$/.exec(name);
  if (named && sha256 && sha256.slice(0, 10) !== named[1]) return name + ' holds other bytes than its name says';
  if (!bundle) return null;
  var files;
  try {
    files = tinyclinicParseBundle(buffer);
  } catch (e) {
    return name + ': ' + e.message;
  }
  if (files.length !== bundle.count) return name + ' holds ' + files.length + ' files, not ' + bundle.count;
  return null;
}
if (typeof module === 'object' && module.exports) {
  module.exports = { parseBundle: tinyclinicParseBundle, checkDownload: tinyclinicCheckDownload };
}

(typeof document === 'undefined' ? function () {} : function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('bar-fill');
  var bar = loading.querySelector('.bar');
  var text = document.getElementById('loading-text');
  var back = document.getElementById('loading-back');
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

  // The back key leaves a loading screen the child is waiting on (the scene change it waits
  // for is dropped); everywhere else it goes to the game.
  var backLeftHold = false;
  window.addEventListener('keydown', function (e) {
    unlockAudio();
    if (e.key !== 'Escape' && e.key !== 'GoBack' && e.key !== 'BrowserBack') return;
    e.preventDefault();
    if (e.repeat) return;
    backLeftHold = leaveHold();
    if (running && !backLeftHold) Module._tc_web_key(0, 1);
  });
  window.addEventListener('keyup', function (e) {
    if (e.key !== 'Escape' && e.key !== 'GoBack' && e.key !== 'BrowserBack') return;
    if (running && !backLeftHold) Module._tc_web_key(0, 0);
    backLeftHold = false;
  });
  // The back gesture: one history entry of our own; going back from it is the back key, and
  // the entry is put back for the next time.
  function armBack() {
    if (!history.state || !history.state.tinyclinic) history.pushState({ tinyclinic: 1 }, '');
  }
  window.addEventListener('popstate', function () {
    if (!running) return;
    if (!leaveHold()) {
      Module._tc_web_key(0, 1);
      Module._tc_web_key(0, 0);
    }
    armBack();
  });
  document.addEventListener('visibilitychange', function () {
    if (running) Module._tc_web_visibility(document.hidden ? 1 : 0);
  });

  // Loading ----------------------------------------------------------------------------------
  // The build's list (in the page, or build.json) names the program and the asset bundles in
  // load order, the splash's first. The game starts once the program and the splash's bundle are
  // in; the other bundles follow one at a time in the background, each written into /pack and
  // announced to the game when it arrives. A scene change that needs a bundle still on its way
  // waits (Module.onHold): the loading screen shows that bundle's progress meanwhile, and its back
  // button (or the back key) drops the change, back to the scene the child came from.
  //
  // Every download is checked (tinyclinicCheckDownload) before it is used or kept. One the
  // connection cut is resumed where it stopped (Range); a wrong answer (an error status, a page
  // instead of the file, other bytes) is fetched whole again past the HTTP cache. Both are tried
  // again after a pause that doubles each time; a bundle that failed waits its turn while the
  // others go on, and the ones a scene change waits for go first. When the server has moved on to
  // another build (its build.json), the page moves to it at the first scene change that waits for
  // a bundle this build can no longer get.
  var RETRY = { firstMs: 1000, maxMs: 30000, stallMs: 20000 };
  if (window.tinyclinicRetry) Object.keys(RETRY).forEach(function (k) {
    if (typeof tinyclinicRetry[k] === 'number') RETRY[k] = tinyclinicRetry[k];
  });
  var info = null, focus = [], held = [], fsReady = false, jobs = {}, queue = [], critical = [];
  var arrivedBundles = {}, unwritten = [];
  T.groupMs = {};  // group -> milliseconds since navigation when it was in /pack
  T.newBuild = null;  // the build the server has moved on to, once a wrong answer showed it
  T.held = function () { return held.slice(); };
  T.downloads = function () {
    return Object.keys(jobs).map(function (f) {
      var j = jobs[f];
      return { file: f, got: j.got, tries: j.tries, problem: j.problem, done: j.done };
    });
  };
  var TROUBLE = {
    offline: 'Waiting for the connection\u2026',
    connection: 'The connection dropped. Trying again\u2026',
    wrong: 'Part of the game did not come through right. Trying again\u2026'
  };
  function progress() {
    var sum = 0, total = 0, trouble = null;
    focus.forEach(function (f) {
      var j = jobs[f.file];
      sum += j ? Math.min(j.done ? f.size : j.got, f.size) : 0;
      total += f.size;
      if (j && j.problem && !trouble) trouble = navigator.onLine === false ? 'offline' : j.problem;
    });
    var f = total > 0 ? Math.min(1, sum / total) : 0;
    fill.style.width = (f * 100).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', Math.round(f * 100));
    text.textContent = trouble ? TROUBLE[trouble]
      : 'Loading\u2026 ' + (sum / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB';
    back.hidden = !(held.length && T.firstFrameMs);
  }
  /// Each checked download also goes into this build's cache (for offline play), unless the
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

  /// A file to download; `bundle` is its entry in the build's list when it is a bundle.
  function job(file, size, bundle) {
    return jobs[file] = { file: file, size: size, bundle: bundle || null, chunks: [], got: 0,
      tries: 0, retryAt: 0, problem: null, done: false, moved: false };
  }
  function trouble(kind, why) {
    var e = new Error(why);
    e.kind = kind;  // 'connection' or 'wrong'
    return e;
  }
  function forget(j) { j.chunks = []; j.got = 0; }
  function joined(j) {
    var out = new Uint8Array(j.got), at = 0;
    j.chunks.forEach(function (c) { out.set(c, at); at += c.length; });
    return out.buffer;
  }
  function hex(digest) {
    return Array.prototype.map.call(new Uint8Array(digest), function (b) {
      return (b < 16 ? '0' : '') + b.toString(16);
    }).join('');
  }
  /// The body of an answer into j.chunks; `alive` is called as bytes come.
  function readBody(r, j, alive) {
    var add = function (bytes) {
      if (bytes.length) {
        j.chunks.push(bytes);
        j.got += bytes.length;
        // Bytes flowing again end a connection problem; a wrong answer's message stays until
        // the file is in.
        if (j.problem === 'connection') j.problem = null;
        j.moved = true;
        alive();
        progress();
      }
      if (j.got > j.size) throw trouble('wrong', j.file + ' is longer than it should be');
    };
    if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function (b) { add(new Uint8Array(b)); });
    var reader = r.body.getReader();
    var pump = function () {
      return reader.read().then(function (step) {
        if (step.done) return;
        add(step.value);
        return pump();
      });
    };
    return pump();
  }
  /// One try at a file: the checked bytes, or an Error whose kind says what went wrong.
  function fetchOnce(j) {
    var from = j.got, ctl = window.AbortController ? new AbortController() : null, timer = 0;
    var alive = function () {
      clearTimeout(timer);
      if (ctl) timer = setTimeout(function () { ctl.abort(); }, RETRY.stallMs);
    };
    var init = { cache: j.tries ? 'reload' : 'default' };
    j.moved = false;
    if (ctl) init.signal = ctl.signal;
    if (from > 0) init.headers = { Range: 'bytes=' + from + '-' };
    alive();
    return fetch(j.file, init).then(function (r) {
      if (r.status === 206 && from > 0) {
        var m = /^bytes (\d+)-\d+\/(\d+)$/.exec(r.headers.get('Content-Range') || '');
        if (!m || Number(m[1]) !== from || Number(m[2]) !== j.size) {
          forget(j);
          throw trouble('wrong', j.file + ': the server resumed another file');
        }
      } else {
        forget(j);  // the whole file, from its start
        if (!r.ok) throw trouble('wrong', j.file + ': HTTP ' + r.status);
      }
      if (/^text\/html/i.test(r.headers.get('Content-Type') || '')) {
        throw trouble('wrong', j.file + ': the server sent a page instead');
      }
      var coding = r.headers.get('Content-Encoding'), length = r.headers.get('Content-Length');
      var start = j.got;
      return readBody(r, j, alive).catch(function (e) {
        throw e.kind ? e : trouble('connection', j.file + ': ' + e.message);
      }).then(function () {
        if (j.got >= j.size) return;
        // An answer that ends early: a short file when the server said this length itself,
        // else the connection cut it.
        if ((!coding || coding === 'identity') && length !== null && Number(length) === j.got - start) {
          forget(j);
          throw trouble('wrong', j.file + ' is cut short on the server');
        }
        throw trouble('connection', j.file + ' was cut short');
      });
    }, function (e) {
      throw e.kind ? e : trouble('connection', j.file + ': ' + e.message);
    }).then(function () {
      clearTimeout(timer);
      var buffer = joined(j);
      forget(j);
      var digest = window.crypto && crypto.subtle
        ? crypto.subtle.digest('SHA-256', buffer).then(hex) : Promise.resolve(null);
      return digest.then(function (sha256) {
        var why = tinyclinicCheckDownload(j.file, j.size, j.bundle, buffer, sha256);
        if (why) throw trouble('wrong', why);
        j.got = j.size;
        return buffer;
      });
    }, function (e) {
      clearTimeout(timer);
      throw e;
    });
  }
  /// fetchOnce with the bookkeeping of a failure: the pause before the next try, the message.
  function attempt(j) {
    return fetchOnce(j).then(function (buffer) {
      j.done = true;
      j.problem = null;
      keep(j.file, buffer);
      return buffer;
    }, function (e) {
      if (e.kind === 'wrong') forget(j);  // nothing of a wrong answer is kept
      else if (j.moved) j.tries = 0;  // a cut after progress starts the pauses over
      j.tries++;
      j.problem = e.kind;
      j.retryAt = Date.now() + Math.min(RETRY.maxMs, RETRY.firstMs * Math.pow(2, j.tries - 1));
      console.warn('tinyclinic: ' + e.message + '; trying again');
      if (e.kind === 'wrong') checkBuild();
      progress();
      throw e;
    });
  }
  // Pauses end early when the browser is back online.
  var wakers = [];
  function pause(ms) {
    return new Promise(function (resolve) {
      var done = function () {
        clearTimeout(t);
        wakers = wakers.filter(function (w) { return w !== done; });
        resolve();
      };
      var t = setTimeout(done, Math.max(0, ms));
      wakers.push(done);
    });
  }
  window.addEventListener('online', function () {
    Object.keys(jobs).forEach(function (f) { jobs[f].retryAt = 0; });
    wakers.slice().forEach(function (w) { w(); });
  });
  /// Tries a file until it is in: the program and the splash's bundle, which the game needs.
  function untilIn(j) {
    return attempt(j).catch(function () {
      return pause(j.retryAt - Date.now()).then(function () { return untilIn(j); });
    });
  }
  /// The bundles after the first, one download at a time: the first due in load order, those a
  /// held scene change waits for before the rest.
  var busy = false, resting = false;
  function next() {
    if (busy || resting) return;
    if (!queue.length) {
      T.allLoadedMs = performance.now();
      registerWorker(true);
      return;
    }
    var now = Date.now();
    var due = queue.filter(function (j) { return j.retryAt <= now; });
    // The second part goes with whatever a held change waits for.
    var wanted = function (j) { return j.bundle ? held.indexOf(j.bundle.group) >= 0 : held.length > 0; };
    var pick = due.filter(wanted)[0] || due[0];
    if (!pick) {
      resting = true;
      pause(Math.min.apply(null, queue.map(function (j) { return j.retryAt; })) - now).then(function () {
        resting = false;
        next();
      });
      return;
    }
    busy = true;
    attempt(pick).then(function (buffer) {
      queue.splice(queue.indexOf(pick), 1);
      if (pick.bundle) arrived(pick.bundle, buffer);
      else restArrived(buffer);
    }, function () { /* its turn comes again */ }).then(function () {
      busy = false;
      if (queue.every(function (j) { return j.tries > 0; })) registerWorker(false);
      next();
    });
  }

  /// Asks the server which build it has, after a wrong answer (at most every few seconds).
  var buildAsked = 0;
  function checkBuild() {
    if (T.newBuild || Date.now() - buildAsked < 5000) return;
    buildAsked = Date.now();
    fetch('build.json', { cache: 'no-store' }).then(function (r) {
      return r.ok ? r.json() : null;
    }).then(function (i) {
      if (i && typeof i.hash === 'string' && i.hash !== T.build) {
        T.newBuild = i.hash;
        moveIfStuck();
      }
    }).catch(function () { /* asked again after the next wrong answer */ });
  }
  /// On to the new build when this one cannot go on: before the game runs, or when a scene
  /// change waits for a bundle that never came; the new page opens where the change was going.
  function moveIfStuck() {
    if (!T.newBuild || T.moving) return;
    var q = new URLSearchParams(location.search);
    if (critical.every(function (j) { return j.done; })) {
      var missing = held.filter(function (g) { return !(g in T.groupMs); });
      if (!missing.length) return;
      var level = held.map(function (g) { return /^level(\d+)$/.exec(g); }).filter(Boolean)[0];
      q.delete('level');
      if (level) {
        q.set('start', 'level');
        q.set('level', level[1]);
      } else {
        q.set('start', q.get('start') === 'levels' ? 'levels' : 'title');
      }
    }
    // Never twice from the same build: a server that keeps sending this page is not moved on.
    try {
      if (sessionStorage.getItem('tinyclinic-moved-from') === T.build) return;
      sessionStorage.setItem('tinyclinic-moved-from', T.build);
    } catch (e) { /* no storage: move anyway */ }
    T.moving = true;
    location.replace(location.pathname + (String(q) ? '?' + q : ''));
  }

  /// The loading screen's way out: drops the scene change it waits for. False when none waits.
  function leaveHold() {
    if (!running || !held.length || !T.firstFrameMs) return false;
    Module._tc_web_cancel_hold();
    held = [];
    focus = [];
    loading.hidden = true;
    progress();
    return true;
  }
  back.addEventListener('click', function (e) {
    e.preventDefault();
    leaveHold();
  });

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
      // Every scene but the splash runs code of the program's second part.
      if (b !== info.bundles[0] && (!T.firstFrameMs || !rest.linked)) return;
      unwritten.shift();
      if (b !== info.bundles[0]) dropAhead();
      // The first bundle has its own share of the atlas table, a later one the whole table.
      var atlas = writePack(arrivedBundles[b.group]);
      delete arrivedBundles[b.group];
      T.groupMs[b.group] = performance.now();
      if (running && atlas) Module.ccall('tc_web_atlas_changed', null, [], []);
      if (running) Module.ccall('tc_web_group_arrived', null, ['string'], [b.group]);
    }
  }
  /// The splash's pictures go to the browser's decoder as soon as its bundle is in, while the
  /// program still downloads; the program's decoder (web_pictures.cpp) takes each decode from
  /// Module.tcPicturesAhead by its path in /pack, the same file's bytes. Those the program has
  /// not asked for once the next bundle is in are let go.
  function decodeAhead(buffer) {
    var ahead = Module.tcPicturesAhead = {};
    if (typeof createImageBitmap !== 'function') return;
    tinyclinicParseBundle(buffer).forEach(function (f) {
      if (/\.(png|jpe?g|webp)$/i.test(f.name)) ahead['/pack/' + f.name] = decodePicture(f.bytes);
    });
  }
  /// One picture file's decode by the browser, off the main thread, for the program's decoder
  /// too (Module.tcDecodePicture): {state: 0 decoding, 1 decoded, -1 failed; bitmap; dropped},
  /// with no colour conversion and the alpha not premultiplied. A decode let go meanwhile
  /// (dropped) closes its bitmap when it comes.
  function decodePicture(bytes) {
    var entry = { state: 0, bitmap: null, dropped: false };
    createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .then(function (bitmap) {
        if (entry.dropped) return bitmap.close();
        entry.bitmap = bitmap;
        entry.state = 1;
      }, function () { entry.state = -1; });
    return entry;
  }
  function dropAhead() {
    var ahead = Module.tcPicturesAhead || {};
    Object.keys(ahead).forEach(function (k) {
      ahead[k].dropped = true;
      if (ahead[k].bitmap) ahead[k].bitmap.close();
    });
    Module.tcPicturesAhead = {};
  }
  function arrived(b, buffer) {
    arrivedBundles[b.group] = buffer;
    unwritten.push(b);
    settle();
  }
  function bundlesOf(groups) {
    return info.bundles.filter(function (b) { return groups.indexOf(b.group) >= 0; });
  }

  // The program's second part (platform/web/split_program.py): the code of the scenes after the
  // splash. It downloads first of the rest and is linked into the running program, which puts
  // its functions into the program's table; no scene that needs it is made before that, as the
  // bundles of those scenes are written to /pack only once it is linked (settle).
  var rest = { bytes: null, linked: false, linking: false };
  function restImports() { return { primary: Module.asm }; }
  function restArrived(buffer) {
    rest.bytes = new Uint8Array(buffer);
    linkRest();
  }
  function linkRest() {
    if (!rest.bytes || rest.linking || rest.linked || !Module.asm) return;
    rest.linking = true;
    WebAssembly.instantiate(rest.bytes, restImports()).then(function () {
      restLinked();
      settle();
    }).catch(function (e) { if (!T.failed) fail('download', e.message); });
  }
  function restLinked() {
    rest.linked = true;
    rest.bytes = null;
    T.restMs = performance.now();
  }
  /// A function of the second part called before it was linked: a fault of the split (a
  /// function the splash runs went to the second part). The program cannot wait, so the part is
  /// linked at once, downloaded first if need be, with the main thread blocked meanwhile.
  function restNow(index) {
    console.error('tinyclinic: the program called function ' + index +
      ' of its second part before that was linked');
    if (rest.linked) return;
    var bytes = rest.bytes || downloadNow(info.program.rest, info.program.restSize);
    new WebAssembly.Instance(new WebAssembly.Module(bytes), restImports());
    restLinked();
  }
  function downloadNow(file, size) {
    var x = new XMLHttpRequest();
    x.open('GET', file, false);
    x.overrideMimeType('text/plain; charset=x-user-defined');
    x.send();
    var s = x.responseText, bytes = new Uint8Array(s.length);
    if (x.status !== 200 || s.length !== size) {
      throw new Error(file + ': HTTP ' + x.status + ', ' + s.length + ' bytes');
    }
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i) & 255;
    return bytes;
  }
  /// The first part's imports from "placeholder": one a function of the second part, named by
  /// its index in the table, where the second part puts the function itself.
  function placeholders() {
    return new Proxy({}, {
      get: function (target, index) {
        return function () {
          restNow(index);
          var table = Object.keys(Module.asm).map(function (k) { return Module.asm[k]; })
            .filter(function (x) { return x instanceof WebAssembly.Table; })[0];
          return table.get(Number(index)).apply(null, arguments);
        };
      }
    });
  }
  function argumentsFromQuery() {
    var q = new URLSearchParams(location.search), out = [];
    ['start', 'level', 'ads', 'seed', 'autoplay', 'speed'].forEach(function (k) {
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
      critical = [job(info.program.wasm, info.program.wasmSize), job(first.file, first.size, first)];
      queue = [job(info.program.rest, info.program.restSize)]
        .concat(info.bundles.slice(1).map(function (b) { return job(b.file, b.size, b); }));
      focus = [{ file: info.program.wasm, size: info.program.wasmSize }, first];
      progress();
      var coming = critical.map(untilIn);
      coming[1].then(decodeAhead);
      var ready = Promise.all(coming);
      // The loader's icon waits for them: on a slow link it would take their bandwidth.
      var icon = document.getElementById('loading-icon');
      ready.then(function () { if (icon && icon.dataset.src) icon.src = icon.dataset.src; });
      var wasm = ready.then(function (parts) {
        arrived(first, parts[1]);
        text.textContent = 'Starting\u2026';
        next();
        return parts[0];
      });
      start(wasm);
      makeContexts();
    }).catch(function (e) {
      console.warn('tinyclinic: ' + e.message);
      fail('download', e.message);
    });
  }

  /// The WebGL and audio contexts the program makes first thing, made while its files download
  /// (the page only waits for the network then): the canvas hands the program the context it
  /// has, so these are the attributes the program asks for (platform/web/web_host.cpp, with the
  /// game's depth and stencil), and the program's sound takes Module.tcAudioContext.
  function makeContexts() {
    try {
      canvas.getContext('webgl', { alpha: false, depth: true, stencil: true, antialias: false,
        premultipliedAlpha: false, preserveDrawingBuffer: false, powerPreference: 'default',
        failIfMajorPerformanceCaveat: false });
    } catch (e) { /* the program reports a context it cannot get */ }
    var Ctx = window.AudioContext || window.webkitAudioContext;
    try {
      if (Ctx) Module.tcAudioContext = new Ctx();
    } catch (e) { /* the program tries again */ }
  }

  /// Loads the program at once; it is instantiated when `wasm` (its bytes) is in.
  function start(wasm) {
    window.Module = {
      canvas: canvas,
      arguments: argumentsFromQuery(),
      tcDecodePicture: decodePicture,
      instantiateWasm: function (imports, done) {
        imports.placeholder = placeholders();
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
        linkRest();
      },
      onFirstFrame: function () {
        T.firstFrameMs = performance.now();
        // The licences link is for the first load, not for a child waiting for a level.
        var legal = loading.querySelector('.legal');
        if (legal) legal.remove();
        if (!held.length) loading.hidden = true;
        setTimeout(settle, 0);
      },
      onHold: function (groups) {
        held = groups;
        if (held.length) {
          // The bar shows what is still to come of what the change waits for.
          var coming = bundlesOf(held).filter(function (b) { return !(b.group in T.groupMs); });
          if (!rest.linked) coming.unshift({ file: info.program.rest, size: info.program.restSize });
          focus = coming.length ? coming : bundlesOf(held);
          moveIfStuck();
        }
        progress();
        if (T.firstFrameMs) loading.hidden = !held.length;
      },
      onFatal: function (kind) { fail(kind); },
      onGameEnded: function () {
        running = false;
        showAgain();
      },
      onAbort: function (what) { running = false; fail('crash', String(what)); }
    };
    loadProgram();
  }
  /// The program's script, which the page carries as text (make_site.js).
  function loadProgram() {
    var s = document.createElement('script');
    s.textContent = document.getElementById('program').textContent;
    document.body.appendChild(s);
  }

  // The game has ended (the back key on the splash): the page shows one big button, no words,
  // that opens the game again from the splash.
  var again = document.getElementById('again');
  function showAgain() {
    canvas.style.visibility = 'hidden';
    again.hidden = false;
  }
  again.addEventListener('click', function () {
    var q = new URLSearchParams(location.search);
    ['start', 'level', 'autoplay', 'speed'].forEach(function (k) { q.delete(k); });
    var rest = q.toString();
    location.replace(location.pathname + (rest ? '?' + rest : ''));
  });

  // The service worker comes once every bundle has been tried (in, or failed once), so that it
  // does not download them a second time beside the page. Once all are in, a worker that could
  // not install before (a bundle was missing then) is asked again.
  var workerWanted;
  T.serviceWorker = new Promise(function (resolve) { workerWanted = resolve; }).then(register);
  function register() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return null;
    return navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('tinyclinic: no offline play: ' + e.message);
      return null;
    });
  }
  function registerWorker(all) {
    workerWanted();
    if (all) T.serviceWorker.then(function (r) {
      if (r && !r.installing && !r.waiting && !r.active) register();
    });
  }
  boot();
})();
