// The page around the game: the loading bar, the tap that starts the game (and lets the
// browser play its sound), the game's folder kept in the browser's storage (IndexedDB), and
// the page's parameters:
//   ?bot=1       the autopilot plays      ?seed=N    the random seed
//   ?scene=NAME  start at this scene      ?events=1  the event log on the console
//   ?timing=1    frame times (quarnPage.reportTiming() prints them)
//   ?fullscreen=0  a tap on a phone does not ask for fullscreen
// What the page measures is in window.quarnPage: when the data was in, the tap, the first
// frame, the frames since and their times around the game's main loop.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const dataDir = '/data';
  const args = ['--assets', '/assets', '--data-dir', dataDir];
  if (params.get('bot') === '1') args.push('--bot');
  if (/^[0-9]+$/.test(params.get('seed') || '')) args.push('--seed', params.get('seed'));
  if (/^[A-Za-z0-9_]+$/.test(params.get('scene') || '')) args.push('--scene', params.get('scene'));
  if (params.get('events') === '1') args.push('--events', '/dev/stdout');
  if (params.get('timing') === '1') args.push('--timing');

  const start = document.getElementById('start');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');

  // Phones have two to four screen pixels to the page's pixel; past two the game would draw
  // (and rasterise its pictures) at sizes no one sees, at the cost of frames and memory.
  const screenRatio = window.devicePixelRatio || 1;
  if (screenRatio > 2) Object.defineProperty(window, 'devicePixelRatio', { get: function () { return 2; }, configurable: true });

  const page = {
    args: args,
    readyAt: -1,      // performance.now() when the data was in and the game could start
    tappedAt: -1,     // the tap that started it
    firstFrameAt: -1, // the end of the first frame
    frames: 0,
    frameMs: [],      // each frame's main-loop call, as the page times it
    saves: 0,         // copies of the game's folder written to the browser's storage
    storageError: '',
    failed: '',
    lastError: '',    // the game's last "quarn: ..." line
    reportTiming: function () { if (Module._quarn_report_timing) Module._quarn_report_timing(); },
  };
  window.quarnPage = page;

  function fail(text) {
    page.failed = text;
    start.style.display = 'flex';
    start.className = 'cover failed';
    status.textContent = text;
    console.error('page: ' + text);
  }

  // The game's folder: read from the browser's storage before the game starts, written back
  // after each of its saves (one copy at a time; a save during a copy makes one more after).
  let copying = false, again = false;
  function persist() {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) {
        page.storageError = String(err);
        console.error('page: cannot keep the game\'s progress in the browser\'s storage: ' + err);
      } else {
        page.saves++;
        console.log('page: progress kept in the browser\'s storage');
      }
      if (again) { again = false; persist(); }
    });
  }

  function mountStorage() {
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    Module.addRunDependency('quarn-storage');
    FS.syncfs(true, function (err) {
      if (err) {
        page.storageError = String(err);
        console.error('page: cannot read the game\'s progress from the browser\'s storage: ' + err);
      }
      Module.removeRunDependency('quarn-storage');
    });
  }

  function startGame(e) {
    if (page.tappedAt >= 0 || page.readyAt < 0) return;
    page.tappedAt = performance.now();
    start.style.display = 'none';
    canvas.focus();
    const touch = e && (e.pointerType === 'touch' || e.type === 'touchend');
    if (touch && params.get('fullscreen') !== '0' && document.documentElement.requestFullscreen) {
      // A phone's browser shows its bars otherwise; landscape where the browser can hold it.
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(function () {});
    }
    // main returns (with 0) once the frames run; another status means it could not start.
    let status = 0;
    try {
      status = Module.callMain(args);
    } catch (err) {
      fail('The game stopped: ' + err);
      return;
    }
    if (status) fail('The game could not start: ' + (page.lastError || 'status ' + status));
  }

  window.Module = {
    canvas: canvas,
    preRun: [mountStorage],
    quarnPersist: persist,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      if (text.startsWith('quarn: ')) page.lastError = text.slice(7);
      console.error(text);
    },
    quarnStopped: function () { fail('The game stopped: ' + (page.lastError || 'the console says why')); },
    setStatus: function (text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
    },
    onRuntimeInitialized: function () {
      page.readyAt = performance.now();
      fill.style.width = '100%';
      start.className = 'cover ready';
      status.textContent = matchMedia('(pointer: coarse)').matches ? 'Tap to play' : 'Click or press a key to play';
    },
    preMainLoop: function () { page.loopStart = performance.now(); },
    postMainLoop: function () {
      const now = performance.now();
      if (page.firstFrameAt < 0) page.firstFrameAt = now;
      page.frames++;
      if (page.frameMs.length < 100000) page.frameMs.push(now - page.loopStart);
    },
    onExit: function (code) { if (code !== 0) fail('The game stopped (status ' + code + '); the console says why.'); },
    onAbort: function (what) { fail('The game stopped: ' + what); },
  };

  start.addEventListener('pointerup', startGame);
  window.addEventListener('keydown', function (e) { if (page.tappedAt < 0) startGame(e); });

  const script = document.createElement('script');
  script.src = 'quarn.js';
  script.async = true;
  script.onerror = function () { fail('Cannot load quarn.js'); };
  document.body.appendChild(script);
})();
