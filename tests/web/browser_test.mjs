// The page of the browser build (build/web/) in Debian's Chromium, as a phone shows it: 390 x 844
// CSS pixels at a device pixel ratio of 3, with touch. Drives it with DevTools touch events and the
// bot, reloads it, and feeds it bad input, checking what the game prints (its trace, its attempt
// lines) and what the page shows.
//   node browser_test.mjs WEB_DIR ARTIFACT_DIR
// Exits 77 (a skip) when the build or the browser is missing, saying so.
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';

const webDir = resolve(process.argv[2] ?? 'build/web');
const artifacts = resolve(process.argv[3] ?? 'build/web-test-artifacts');
const chromium = process.env.CANOPY_CHROMIUM ?? '/usr/bin/chromium';
for (const [what, path] of [['the browser build', join(webDir, 'canopy.wasm')], ['Chromium', chromium]]) {
  if (!existsSync(path)) {
    console.log(`SKIP: ${what} is missing (${path}); scripts/build_web.sh installs and builds it`);
    process.exit(77);
  }
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  console.log('SKIP: puppeteer-core is not installed (npm ci in tests/web; scripts/test.sh --web does it)');
  process.exit(77);
}
mkdirSync(artifacts, { recursive: true });

// --- a static server on the loopback, as scripts/play_web.sh serves the page ---------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
let hidden = new Set();  // files the server answers 404 for (a missing content file)
const server = createServer((req, res) => {
  const name = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^\/+/, '') || 'index.html';
  const path = join(webDir, name);
  if (!path.startsWith(webDir) || hidden.has(name) || !existsSync(path) || !statSync(path).isFile()) {
    res.writeHead(404).end('not found');
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
  res.end(readFileSync(path));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), 'canopy-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
         '--disable-gpu-vsync', '--disable-frame-rate-limit'],
});

let failures = 0;
const figures = {};
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}${!ok && detail ? `\n  ${detail}` : ''}`);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
async function waitFor(page, predicate, arg, ms) {
  try {
    await page.waitForFunction(predicate, { timeout: ms, polling: 100 }, arg);
    return true;
  } catch {
    return false;
  }
}
const lines = (page) => page.evaluate(() => window.canopyPage ? window.canopyPage.lines.slice() : []);
const hasLine = (page, pattern, ms) => waitFor(page,
  (p) => !!window.canopyPage && window.canopyPage.lines.some((l) => new RegExp(p).test(l)), pattern, ms);

// The touch and first-frame checks run at the phone's pixel ratio of 3; the bot's whole levels run
// at 1, since SwiftShader draws 1170 x 2532 at a few frames a second on a busy machine.
async function phonePage(pixelRatio = 3) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: pixelRatio, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  page.pageErrors = [];
  page.on('pageerror', (e) => page.pageErrors.push(String(e)));
  return page;
}
// The page's own script is what counts; on two busy cores the load event can come late, with
// SwiftShader and the wasm compile sharing them.
async function open(page, query) {
  await page.goto(base + 'index.html' + query, { waitUntil: 'domcontentloaded', timeout: 120000 });
}
// The storage written back: a reload then reads what the game saved.
const settled = (page) => page.evaluate(() => window.Module.canopyStorage.idle());

async function touchDrag(client, x, fromY, toY, steps = 12) {
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: fromY, id: 1 }] });
  for (let i = 1; i <= steps; i++) {
    await sleep(16);
    const y = fromY + ((toY - fromY) * i) / steps;
    await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
  }
  await sleep(16);
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
// The game's analytics line at the start of an attempt: a reload is judged from it, without playing
// the level through.
const started = (level) => `"event":"ProgressionStart","level":(${level})[,}]`;
const openValues = (all) => all.map((l) => /^runner \d+ open ([\d.]+)/.exec(l)).filter(Boolean).map((m) => Number(m[1]));

try {
  // 1. Touch: the title tapped away, the level started, a drag up opens the umbrella and a drag
  // down closes it, as the game's trace of the runner says.
  {
    const page = await phonePage();
    const client = await page.createCDPSession();
    // A notch and a home bar, as an iPhone reports them through env(safe-area-inset-*).
    const insets = await client.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34 } })
      .then(() => true, (e) => { console.log(`SKIP: this Chromium cannot emulate a safe area (${e.message})`); return false; });
    await open(page, '?trace-touches&stats');
    check(await hasLine(page, '^First frame shown', 60000), 'the page shows the game\'s first frame');
    figures.firstFrameMs = await page.evaluate(() => window.canopyPage.firstFrameMs);
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    check(size[0] === 1170 && size[1] === 2532, 'the canvas is drawn at the device pixel ratio (1170 x 2532)', `got ${size}`);
    if (insets) {
      // 47 and 34 CSS pixels at a ratio of 3; the game's rectangle starts at the bottom-left corner.
      check(await hasLine(page, 'Safe area: 0 102 1170 2289 of 1170 x 2532 pixels$', 10000),
        'the safe area reaches the game in device pixels', (await lines(page)).filter((l) => /Safe area/.test(l)).join(' | '));
    }
    await sleep(2000);  // the title goes by itself after 1.5 s
    for (let tap = 0; tap < 3 && !(await lines(page)).some((l) => /^runner /.test(l) && !/^runner 0 /.test(l)); tap++) {
      await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 600, id: 1 }] });
      await sleep(50);
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await sleep(700);
    }
    const before = (await lines(page)).length;
    await touchDrag(client, 195, 650, 350);
    await sleep(600);
    const afterUp = (await lines(page)).slice(before);
    check(afterUp.some((l) => /^touch \d+ Began/.test(l)) && afterUp.some((l) => /^touch \d+ Moved/.test(l)),
      'CDP touch events reach the game as touches', afterUp.slice(0, 5).join(' | '));
    const opened = Math.max(0, ...openValues(afterUp));
    check(opened > 0.5, 'a drag up opens the umbrella', `open values: ${openValues(afterUp).join(' ')}`);
    await page.screenshot({ path: join(artifacts, 'umbrella-open.png') });
    const mark = (await lines(page)).length;
    await touchDrag(client, 195, 350, 650);
    await sleep(600);
    const afterDown = openValues((await lines(page)).slice(mark));
    check(afterDown.length > 0 && afterDown[afterDown.length - 1] < 0.5, 'a drag down closes the umbrella',
      `open values: ${afterDown.join(' ')}`);
    await page.screenshot({ path: join(artifacts, 'game.png') });
    check(page.pageErrors.length === 0, 'no page errors while playing', page.pageErrors.join(' | '));
    await page.close();
  }
  {
    // The page hidden (another app in front) while a level is played: the game pauses.
    const page = await phonePage(1);
    const client = await page.createCDPSession();
    await open(page, '?trace-touches');
    await hasLine(page, '^runner 0 ', 60000);
    await sleep(2000);
    for (let tap = 0; tap < 3 && !(await lines(page)).some((l) => /^runner [1-3] /.test(l)); tap++) {
      await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 600, id: 1 }] });
      await sleep(50);
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await sleep(700);
    }
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    check(await hasLine(page, 'The page was hidden: the game pauses', 10000), 'a hidden page pauses the game');
    await sleep(1500);
    await page.screenshot({ path: join(artifacts, 'paused.png') });
    await page.close();
  }

  // 2. The bot wins level 1 in the page and taps the win screen's button: the run ends two frames
  // later, with scene 0 built again for the next level, so a fault in that restart shows here as a
  // page error and no exit status. The level reached survives a reload.
  {
    const page = await phonePage(1);
    await open(page, '?autoplay&levels=1&stats');
    // A few seconds into the bot's run (on a fast machine the whole level takes under 12 s).
    if (await hasLine(page, started(1), 60000)) {
      await sleep(3000);
      await page.screenshot({ path: join(artifacts, 'bot.png') });
      // The viewport changes while the bot plays (a phone turned, its address bar hidden): the
      // window takes the new size while the bot's own touch source stands in for the window's.
      await page.setViewport({ width: 390, height: 700, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      check(await waitFor(page, () => document.getElementById('canvas').height === 700, null, 20000),
        'a resize while the bot plays reaches the game\'s window',
        String(await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height])));
      await page.screenshot({ path: join(artifacts, 'bot-resized.png') });
      // And back, so the frame rate below is the phone's size's.
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await waitFor(page, () => document.getElementById('canvas').height === 844, null, 20000);
    }
    check(await hasLine(page, '^level 1: won', 120000), 'the bot wins level 1 in the page',
      (await lines(page)).filter((l) => /^level|rror/.test(l)).join(' | '));
    check(await waitFor(page, () => window.canopyPage.exitStatus !== null, null, 10000) &&
      (await page.evaluate(() => window.canopyPage.exitStatus)) === 0,
      'the bot\'s run ends with status 0, after the restart that follows the win', page.pageErrors.join(' | '));
    check(page.pageErrors.length === 0, 'no page errors through the win and the restart', page.pageErrors.join(' | '));
    const fps = (await lines(page)).map((l) => /frames after the first in [\d.]+ s: ([\d.]+) frames per second \((\d+)x(\d+)/.exec(l)).find(Boolean);
    if (fps) figures.pageFps = { fps: Number(fps[1]), size: `${fps[2]}x${fps[3]}` };
    await page.screenshot({ path: join(artifacts, 'end.png') });
    await settled(page);
    await open(page, '?autoplay&levels=1');
    check(await hasLine(page, started(2), 60000), 'after a reload the game goes on from level 2',
      (await lines(page)).filter((l) => /^level|Save|Progression/.test(l)).join(' | '));

    // 3. A damaged stored save: reported, kept aside, and a new game.
    await page.evaluate(() => {
      window.Module.FS.writeFile('/data/canopy/Save.save', new Uint8Array([0x7b, 0x22, 0x72, 0, 0, 0xff, 0x13]));
    });
    await settled(page);
    await open(page, '?autoplay&levels=1');
    check(await hasLine(page, started(1), 60000), 'a damaged stored save gives a new game from level 1',
      (await lines(page)).filter((l) => /^level|Save|save|Progression/.test(l)).slice(0, 6).join(' | '));
    const kept = await page.evaluate(() => window.Module.FS.readdir('/data/canopy'));
    check(kept.some((n) => /^Save\.save\.bad/.test(n)), 'the damaged save is kept aside', kept.join(' '));
    check(page.pageErrors.length === 0, 'no page errors over the reloads', page.pageErrors.join(' | '));

    // 4. Reloaded in the middle of saving: the next start has a whole save, old or new.
    await settled(page);
    await open(page, '?autoplay&levels=1');
    await hasLine(page, '^level \\d+: won', 120000);
    const won = Number(/^level (\d+)/.exec((await lines(page)).find((l) => /^level \d+: won/.test(l)) ?? 'level 0')[1]);
    await open(page, '?autoplay&levels=1');  // at once, while the win's save is being stored
    // The save before the win or the one after it, whole: the level won again, or the next.
    check(won > 0 && await hasLine(page, started(`${won}|${won + 1}`), 60000),
      'a reload in the middle of a save starts from a whole save',
      (await lines(page)).filter((l) => /^level|Save|save|Progression/.test(l)).slice(0, 6).join(' | '));
    const damaged = (await lines(page)).some((l) => /damaged|could not be loaded|cannot be loaded/i.test(l));
    check(!damaged, 'and finds no damaged save');
    await page.close();
  }

  // 5. A missing content file: the page says so and keeps running.
  {
    hidden = new Set(['canopy.data']);
    const page = await phonePage(1);
    await open(page, '');
    const shown = await waitFor(page, () => !document.getElementById('message').hidden, null, 20000);
    const text = await page.evaluate(() => document.getElementById('message').textContent);
    check(shown && /content/i.test(text), 'a missing content package is told on the page', text);
    check((await page.evaluate(() => 6 * 7)) === 42, 'and the page keeps running');
    await page.screenshot({ path: join(artifacts, 'missing-content.png') });
    hidden = new Set();
    await page.close();
  }
  {
    // A content folder without its build list: the game's own message, on the page.
    const page = await phonePage(1);
    await open(page, '?content-dir=/content/fonts');
    check(await waitFor(page, () => window.canopyPage.exitStatus !== null, null, 60000), 'content without a build list ends the game');
    const text = await page.evaluate(() => document.getElementById('message').textContent);
    const said = (await lines(page)).some((l) => /No usable build list/.test(l));
    check(said && /status 1/.test(text), 'with the game\'s reason in its log and a message on the page', text);
    check((await page.evaluate(() => 6 * 7)) === 42, 'and the page keeps running');
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`figures: ${JSON.stringify(figures)}`);
console.log(`screenshots in ${artifacts}`);
if (failures) {
  console.log(`${failures} check(s) failed`);
  process.exit(1);
}
console.log('the page passed every check');
