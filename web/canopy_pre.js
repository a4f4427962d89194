// Runs inside canopy.js before the game starts (emcc --pre-js): the page's URL query becomes the
// game's command line, and the game's data folder lives on the browser's IndexedDB (IDBFS): read
// before main starts, written back after every file the game finishes writing there.

// ?autoplay&levels=3 -> --autoplay --levels=3 (the same parser as the desktop's command line).
Module['arguments'] = Module['arguments'] || (function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (!/^[a-z][a-z0-9-]*$/.test(key)) return;
    args.push(value === '' ? '--' + key : '--' + key + '=' + value);
  });
  return args;
})();

Module['canopyStorage'] = (function () {
  var root = '/data';
  var syncing = false;
  var again = false;
  var retried = false;
  var waiters = [];
  var state = { syncs: 0, error: null };
  function touches(path) {
    return typeof path === 'string' && (path === root || path.indexOf(root + '/') === 0);
  }
  function flush() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      state.syncs++;
      if (err && !retried) {
        // A file the game removed while the sync read the folder (a write check's probe, a
        // save's temporary file): the next sync sees the folder as it is now.
        retried = true;
        again = true;
      } else if (err) {
        state.error = String(err);
        console.error('Saving to the browser storage failed: ' + err);
      }
      if (!err) retried = false;
      if (again) { again = false; flush(); return; }
      var done = waiters; waiters = [];
      done.forEach(function (f) { f(); });
    });
  }
  // A promise that resolves once every write so far is in IndexedDB.
  state.idle = function () {
    return new Promise(function (resolve) {
      if (!syncing && !again) resolve(); else waiters.push(resolve);
    });
  };
  state.mount = function () {
    FS.mkdir(root);
    FS.mount(IDBFS, {}, root);
    // Saves and preferences go where the desktop keeps them under $XDG_DATA_HOME: /data/canopy.
    ENV['XDG_DATA_HOME'] = root;
    // Saves end in a rename of their temporary file; other files in a close.
    var rename = FS.rename;
    FS.rename = function (from, to) {
      var result = rename.apply(this, arguments);
      if (touches(to)) flush();
      return result;
    };
    var close = FS.close;
    FS.close = function (stream) {
      var path = stream && stream.path;
      var writing = stream && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      var result = close.apply(this, arguments);
      if (writing && touches(path)) flush();
      return result;
    };
    var unlink = FS.unlink;
    FS.unlink = function (path) {
      var result = unlink.apply(this, arguments);
      if (touches(path)) flush();
      return result;
    };
    addRunDependency('canopy-data');
    FS.syncfs(true, function (err) {
      if (err) {
        // The game still plays; its progress is then not kept past this page.
        console.error('The browser storage could not be read: ' + err);
        state.error = String(err);
      }
      removeRunDependency('canopy-data');
    });
  };
  return state;
})();

Module['preRun'] = [].concat(Module['preRun'] || [], [function () { Module['canopyStorage'].mount(); }]);

// main returned without handing its frames to the browser (the game could not start: no usable
// content, a refused option): the page is told its exit status, as when the frames end.
Module['postRun'] = [].concat(Module['postRun'] || [], [function () {
  var looping = typeof Browser !== 'undefined' && Browser.mainLoop && Browser.mainLoop.func;
  if (!looping && Module['onGameEnd']) Module['onGameEnd'](EXITSTATUS);
}]);
