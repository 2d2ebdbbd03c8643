// The page in a real browser: Debian's Chromium, headless, driven by puppeteer-core.
//   node browser-test.js URL OUTDIR
// URL is the page's folder as a local server serves it. A new browser profile (so that the
// page's storage starts empty) loads the page at a phone's size with touch, taps to start,
// lets the autopilot play 30 s, reads the game's event log from the console, takes a
// screenshot, then reloads the page and checks that the progress saved in the first run is
// read back. The reload runs at 1280 x 720 to time the frames. Prints the figures as JSON;
// exits non-zero with one line per failed check.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node browser-test.js URL OUTDIR');
  process.exit(2);
}
const chromium = process.env.QUARN_CHROMIUM || '/usr/bin/chromium';
const playSeconds = Number(process.env.QUARN_WEB_PLAY_SECONDS || 30);
const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, expr, ms, what) {
  try {
    await page.waitForFunction(expr, { timeout: ms, polling: 50 });
    return true;
  } catch (e) {
    check(false, what + ' (waited ' + ms / 1000 + ' s)');
    return false;
  }
}

/// The console as the page wrote it, and the game's event log lines among it.
function listen(page) {
  const log = { lines: [], events: [], errors: [] };
  page.on('console', (m) => {
    const text = m.text();
    log.lines.push(text);
    if (text.startsWith('{"frame":')) {
      try { log.events.push(JSON.parse(text)); } catch (e) { log.errors.push('not JSON: ' + text); }
    }
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  return log;
}

function median(a) {
  if (!a.length) return 0;
  const s = [...a].sort((x, y) => x - y);
  return s[Math.floor(s.length / 2)];
}

async function figures(page) {
  return page.evaluate(() => {
    const q = window.quarnPage;
    const nav = performance.getEntriesByType('navigation')[0];
    let bytes = nav ? nav.transferSize : 0;
    for (const r of performance.getEntriesByType('resource')) bytes += r.transferSize;
    return {
      readyMs: q.readyAt, tapToFirstFrameMs: q.firstFrameAt - q.tappedAt, firstFrameAfterTapAt: q.firstFrameAt,
      frames: q.frames, transferBytes: bytes, saves: q.saves, storageError: q.storageError, failed: q.failed,
      canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    };
  });
}

(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quarn-browser-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio', '--no-first-run'],
  });
  const result = {};
  try {
    const page = await browser.newPage();
    const log = listen(page);
    const query = '?bot=1&seed=3&events=1&timing=1&fullscreen=0';

    // 1. A phone held across: the first visit, tapped to start.
    await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const t0 = Date.now();
    await page.goto(url + query, { waitUntil: 'load' });
    await waitFor(page, 'window.quarnPage && (window.quarnPage.readyAt >= 0 || window.quarnPage.failed)', 30000, 'the page loads its data');
    const hint = await page.evaluate(() => document.getElementById('status').textContent);
    check(hint === 'Tap to play', 'a phone is asked to tap ("' + hint + '")');
    check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none'),
          'no "turn your phone" hint across');
    await page.touchscreen.tap(457, 206);
    await waitFor(page, 'window.quarnPage.firstFrameAt >= 0 || window.quarnPage.failed', 10000, 'the first frame after the tap');
    const phoneStart = Date.now();
    await sleep(1000);
    const audio = await page.evaluate(() => {
      const sdl = window.Module && window.Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });
    check(audio === 'running', 'sound plays after the tap (Web Audio "' + audio + '")');
    const framesAt1 = (await figures(page)).frames;
    await sleep(Math.max(0, playSeconds * 1000 - (Date.now() - phoneStart)));
    const phone = await figures(page);
    phone.framesPerSecond = (phone.frames - framesAt1) / ((Date.now() - phoneStart) / 1000 - 1);
    // The picture: the Jungle a few seconds into its run (the autopilot has tapped it off).
    const jungleRun = () => {
      const i = log.events.findIndex((e) => e.type === 'scene_load' && e.scene === 'Jungle');
      return i >= 0 && log.events.slice(i).some((e) => e.type === 'tap');
    };
    for (let waited = 0; !jungleRun() && waited < 15000; waited += 100) await sleep(100);
    await sleep(jungleRun() ? 6000 : 0);
    await page.screenshot({ path: path.join(outDir, 'phone.png') });
    // Two fingers at once: one held on the action half, the other taps the pause button.
    const cdp = await page.target().createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const hold = { x: 800, y: 350, id: 1 }, tapPause = { x: 42, y: 42, id: 2 };
    const pausesBefore = log.events.filter((e) => e.type === 'pause').length;
    await touch('touchStart', [hold]);
    await sleep(150);
    await touch('touchStart', [hold, tapPause]);
    await sleep(150);
    await touch('touchEnd', [hold]);
    await sleep(150);
    await touch('touchEnd', []);
    await sleep(500);
    check(log.events.filter((e) => e.type === 'pause').length > pausesBefore, 'a second finger taps the pause button while the first is held');
    const saved = await page.evaluate(() => {
      try { return Array.from(FS.readFile('/data/quarndata.dat')); } catch (e) { return null; }
    });
    const firstEvents = log.events.slice();
    if (saved) fs.writeFileSync(path.join(outDir, 'quarndata.dat'), Buffer.from(saved));
    result.phone = phone;
    result.phone.loadToFirstFrameMs = phone.readyMs + phone.tapToFirstFrameMs;

    check(!phone.failed, 'the game runs (' + (phone.failed || 'no failure shown') + ')');
    check(phone.canvas[0] === 915 && phone.canvas[1] === 412, 'the game fills the page (canvas ' + phone.canvas.join('x') + ')');
    check(firstEvents.length > 0, 'event log lines on the console (' + firstEvents.length + ')');
    check(log.errors.length === 0, 'every event line is JSON, no page errors' + (log.errors.length ? ': ' + log.errors[0] : ''));
    const scenes = firstEvents.filter((e) => e.type === 'scene_load').map((e) => e.scene);
    check(scenes[0] === 'Level_Select' && scenes[1] === 'Tutorial', 'a new player is sent to the tutorial (' + scenes.join(', ') + ')');
    check(firstEvents.some((e) => e.type === 'tutorial_prompt' && e.end), 'the autopilot finishes the tutorial');
    check(firstEvents.some((e) => e.type === 'save' && e.file === 'quarndata.dat'), 'the progress is saved');
    check(phone.saves > 0 && !phone.storageError, 'the saves reach the browser\'s storage (' + phone.saves + ' copies' +
          (phone.storageError ? ', ' + phone.storageError : '') + ')');
    check(saved && saved.length > 17 && saved[0] === 0 && saved[1] === 1, 'the save file has the binary format\'s header');
    check(phone.loadToFirstFrameMs <= 3000, 'first frame within 3 s (' + Math.round(phone.loadToFirstFrameMs) + ' ms)');
    check(phone.transferBytes <= 8 * 1024 * 1024, 'at most 8 MiB transferred (' + (phone.transferBytes / 1048576).toFixed(2) + ' MiB)');

    // 2. Reloaded in a desktop browser at 1280 x 720, started with a key: the saved progress is read back.
    log.events.length = 0;
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
    await page.goto(url + query, { waitUntil: 'load' });
    await waitFor(page, 'window.quarnPage && (window.quarnPage.readyAt >= 0 || window.quarnPage.failed)', 30000, 'the reloaded page loads');
    const back = await page.evaluate(() => {
      try { return Array.from(FS.readFile('/data/quarndata.dat')); } catch (e) { return null; }
    });
    check(back && saved && back.length === saved.length && back.every((b, i) => b === saved[i]),
          'the save file is back after the reload, byte for byte');
    await page.keyboard.press('Enter');
    await waitFor(page, 'window.quarnPage.firstFrameAt >= 0 || window.quarnPage.failed', 10000, 'the first frame after the key');
    const deskStart = Date.now();
    await sleep(Number(process.env.QUARN_WEB_TIMING_SECONDS || 15) * 1000);
    const desk = await figures(page);
    desk.framesPerSecond = desk.frames / ((Date.now() - deskStart) / 1000);
    const timingLine = new Promise((resolve) => {
      page.on('console', (m) => { if (m.text().startsWith('{"windowTiming"')) resolve(JSON.parse(m.text()).windowTiming); });
      setTimeout(() => resolve(null), 3000);
    });
    await page.evaluate(() => window.quarnPage.reportTiming());
    desk.windowTiming = await timingLine;
    desk.pageLoopMedianMs = median(await page.evaluate(() => window.quarnPage.frameMs));
    const pausesBefore2 = log.events.filter((e) => e.type === 'pause').length;
    await page.keyboard.press('Escape');
    await sleep(500);
    check(log.events.filter((e) => e.type === 'pause').length > pausesBefore2, 'Escape pauses the level on a desktop browser');
    await page.screenshot({ path: path.join(outDir, 'desktop.png') });
    result.desktop = desk;
    const again = log.events.filter((e) => e.type === 'scene_load').map((e) => e.scene);
    check(again[0] === 'Level_Select' && again[1] !== 'Tutorial',
          'after the reload the tutorial counts as done (' + again.join(', ') + ')');
    check(desk.canvas[0] === 1280 && desk.canvas[1] === 720, 'the game fills the larger page (canvas ' + desk.canvas.join('x') + ')');
    check(desk.windowTiming !== null, 'the frame times are reported');

    // 3. Held upright, the page asks to turn the phone.
    await page.setViewport({ width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await sleep(300);
    check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'),
          'a "turn your phone" hint when upright');

    // 4. A game that cannot start says why on the page.
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
    await page.goto(url + '?scene=NoSuchScene', { waitUntil: 'load' });
    await waitFor(page, 'window.quarnPage && (window.quarnPage.readyAt >= 0 || window.quarnPage.failed)', 30000, 'the page loads again');
    await page.mouse.click(640, 360);
    await waitFor(page, 'window.quarnPage.failed !== ""', 10000, 'a failed start is shown');
    const shown = await page.evaluate(() => document.getElementById('status').textContent);
    check(shown.includes('NoSuchScene'), 'the page shows why the game could not start ("' + shown + '")');
    fs.writeFileSync(path.join(outDir, 'console.txt'), log.lines.join('\n') + '\n');
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  // The same frames natively: the window build at 1280 x 720 (on a virtual X display), from
  // the progress the page saved, timed the same way around the same calls.
  const native = process.env.QUARN_NATIVE;
  if (native && result.desktop && result.desktop.windowTiming && fs.existsSync(path.join(outDir, 'quarndata.dat'))) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quarn-native-'));
    fs.copyFileSync(path.join(outDir, 'quarndata.dat'), path.join(dir, 'quarndata.dat'));
    const seconds = String(Number(process.env.QUARN_WEB_TIMING_SECONDS || 15));
    const run = require('child_process').spawnSync('xvfb-run',
      ['-a', '-s', '-screen 0 1920x1080x24', native, '--seed', '3', '--bot', '--seconds', seconds, '--timing', '--size', '1280x720',
       '--data-dir', dir], { encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, timeout: 120000 });
    fs.rmSync(dir, { recursive: true, force: true });
    const line = (run.stderr || '').split('\n').find((l) => l.startsWith('{"windowTiming"'));
    if (check(!!line, 'the native window build reports its frame times' + (line ? '' : ' (' + (run.error || run.stderr) + ')'))) {
      const t = JSON.parse(line).windowTiming;
      result.native = t;
      const web = result.desktop.windowTiming.frameWallMedianMs;
      result.frameTimeRatio = web / Math.max(t.frameWallMedianMs, 1e-3);
      check(result.frameTimeRatio <= 3, 'a frame\'s update and drawing in the page within 3x native (' + web.toFixed(3) + ' ms vs ' +
            t.frameWallMedianMs.toFixed(3) + ' ms: ' + result.frameTimeRatio.toFixed(2) + 'x)');
    }
  }
  result.failures = failures;
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(result, null, 2) + '\n');
  console.log(JSON.stringify({ browserTest: result }));
  process.exit(failures.length ? 1 : 0);
})().catch((e) => {
  console.error('browser test: ' + (e && e.stack || e));
  process.exit(1);
});
