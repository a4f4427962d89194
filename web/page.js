// The page around the game: the loading bar, the messages, the safe area, pausing when hidden,
// sound on the first tap, and the service worker. canopy.js reads `Module` when it loads.
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');
  var probe = document.getElementById('safe-probe');

  // What the game printed, and when its first frame was shown (tests read these).
  var page = window.canopyPage = { lines: [], errors: [], firstFrameMs: null, exitStatus: null, running: false };

  function show(text) {
    message.textContent = text;
    message.hidden = false;
    loading.hidden = true;
  }
  function line(text) {
    page.lines.push(text);
    if (page.firstFrameMs === null && /^First frame shown/.test(text)) page.firstFrameMs = performance.now();
    console.log(text);
  }

  function sendSafeArea() {
    if (!page.running || !window.Module._canopy_set_safe_area) return;
    var style = getComputedStyle(probe);
    window.Module._canopy_set_safe_area(parseFloat(style.paddingLeft) || 0, parseFloat(style.paddingTop) || 0,
      parseFloat(style.paddingRight) || 0, parseFloat(style.paddingBottom) || 0, window.devicePixelRatio || 1);
  }

  window.Module = {
    canvas: canvas,
    print: line,
    printErr: function (text) { page.errors.push(text); line(text); },
    setStatus: function (text) {
      // "Downloading data... (loaded/total)" while the content comes.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, '');
    },
    monitorRunDependencies: function (left) {
      if (left === 0) progress.style.width = '100%';
    },
    onRuntimeInitialized: function () {
      page.running = true;
      loading.hidden = true;
      sendSafeArea();
      // SDL takes the canvas's CSS size (the whole screen) on a resize; the window opens at the
      // game's own default size, so tell it once the game has opened it.
      [50, 300, 1000].forEach(function (ms) {
        setTimeout(function () { window.dispatchEvent(new Event('resize')); }, ms);
      });
    },
    onGameEnd: function (code) {
      page.exitStatus = code;
      page.running = false;
      // The game's window is gone with its end: the page says so instead of a blank canvas.
      show(code === 0 ? 'The run is over. Reload the page to play again.'
                      : 'The game stopped (status ' + code + '). Reload the page to play again.');
    },
    onAbort: function (what) {
      page.running = false;
      show('The game could not run: ' + what + '. Reload the page to try again.');
    }
  };

  window.addEventListener('error', function (event) {
    var text = String(event.message || event.error || 'unknown error');
    page.errors.push(text);
    if (!page.running) {
      show(/\.data|NetworkError|Not Found|404/i.test(text)
        ? 'The game\'s content could not be loaded (' + text + '). Check the connection and reload the page.'
        : 'The game could not start: ' + text);
    }
  });

  window.addEventListener('resize', sendSafeArea);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && page.running && window.Module._canopy_page_hidden) window.Module._canopy_page_hidden();
  });

  // Browsers keep sound off until the page is touched: resume it on the first tap.
  function resumeAudio() {
    var sdl = window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['touchend', 'pointerup', 'keydown'].forEach(function (kind) {
    document.addEventListener(kind, resumeAudio, { capture: true, passive: true });
  });
  // No page gestures: no pinch zoom, double-tap zoom or pull to refresh.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) { console.log('No offline copy: ' + err); });
    });
  }
})();
