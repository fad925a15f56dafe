// The browser build in Debian's headless chromium, driven through puppeteer-core:
//   node tests/web/browser_test.mjs --web build/web/bin --desktop build/ci/bin/vorlintz
// (scripts/web --test runs it, under Xvfb when there is no display: the desktop build draws the
// reference screenshots in a real window.)
//
// Checks: the page loads with no page error; a seeded bot run completes its levels, as the
// trace lines on the console show, and its trace is compared with the desktop's; the saved
// level survives a reload; the home and play screens look like the desktop's, region by
// region; bad data shows its message on the page; without IndexedDB the game says so once and
// plays on; a tap opens a panel and starts the sound, the back button closes the panel; a
// hidden page pauses the level. Prints the figures it measures (first Home frame, sizes) and ends with
// "N passed, N failed".
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const options = { web: 'build/web/bin', desktop: 'build/ci/bin/vorlintz', chromium: '/usr/bin/chromium' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
options.desktop = path.resolve(options.desktop);

const kSeed = 7;
const kStep = '0.0166667';
const kLevels = 3;
const kRunTimeoutMs = 180000;
// Both builds draw the same scene through different GL stacks (Mesa on the desktop, ANGLE's
// SwiftShader in chromium): a region's mean colour may move by a few levels, not more.
const kRegionTolerance = 12;
const kGrid = { cols: 6, rows: 10 };
// Home as it first shows, then a level in play once the first-run tutorial is closed (a tap
// on its GOT IT button).
const kShotScript = [
  '1.0 screenshot /tmp/home.png',
  '1.2 click Canvas/Home/Play',
  '3.6 tap 0.5 0.705',
  '4.5 screenshot /tmp/play.png',
  '4.6 quit',
].join('\n') + '\n';
// No sign-in card over Home: the screenshots are of the game's own screens.
const kShotArgs = `--seed ${kSeed} --fixed-dt ${kStep} --services none`;

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// ---- a static server on the loopback for the build folder
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = path.basename(decodeURIComponent(new URL(req.url, 'http://localhost').pathname));
  fs.readFile(path.join(options.web, name), (err, body) => {
    if (err) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    res.end(body);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/vorlintz.html`;

const browser = await puppeteer.launch({
  executablePath: options.chromium,
  headless: true,
  // WebGL2 in headless chromium comes from ANGLE over SwiftShader; root needs --no-sandbox.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});

// One page of the game: its console lines, trace lines and page errors.
async function openGame(context, args, { files = {}, timeoutMs = kRunTimeoutMs, waitForExit = true,
                                        noIndexedDb = false } = {}) {
  const page = await context.newPage();
  if (noIndexedDb) {
    // As in a private window of a browser that refuses storage there.
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get: () => undefined });
    });
  }
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  const run = { page, lines: [], trace: [], errors: [], traceSeenAt: new Map(), exitStatus: undefined };
  page.on('console', (msg) => {
    const text = msg.text();
    run.lines.push(text);
    if (text.startsWith('{"frame"')) {
      run.trace.push(text);
      if (!run.traceSeenAt.has(text)) run.traceSeenAt.set(text, Date.now());
    }
  });
  page.on('pageerror', (err) => run.errors.push(err.message));
  if (Object.keys(files).length > 0) {
    // The page merges a Module defined before it, so files can be laid in before main runs.
    await page.evaluateOnNewDocument((contents) => {
      window.Module = {
        preRun: [() => {
          for (const [file, text] of Object.entries(contents)) {
            FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
            FS.writeFile(file, text);
          }
        }],
      };
    }, files);
  }
  run.startedAt = Date.now();
  await page.goto(`${base}?args=${encodeURIComponent(args)}`);
  if (waitForExit) {
    await page.waitForFunction('window.vorlintzExitStatus !== undefined', { timeout: timeoutMs });
    run.exitStatus = await page.evaluate('window.vorlintzExitStatus');
  }
  return run;
}

function completedLevels(trace) {
  return trace.map((l) => JSON.parse(l)).filter((e) => e.ev === 'completed').map((e) => e.level);
}

function firstDifference(a, b) {
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    if (a[i] !== b[i]) return { line: i + 1, web: a[i] ?? '(none)', desktop: b[i] ?? '(none)' };
  }
  return null;
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlintz-web-test-'));
function runDesktop(args, { display = false } = {}) {
  const prefs = fs.mkdtempSync(path.join(work, 'prefs-'));
  const all = [...(display ? [] : ['--headless']), '--prefs', prefs, '--log-level', 'warn', ...args];
  execFileSync(options.desktop, all, { cwd: work, stdio: ['ignore', 'ignore', 'pipe'], encoding: 'utf8' });
}

try {
  // ---- 1. Home: loads clean, and how long the first Home frame takes.
  {
    const context = await browser.createBrowserContext();
    const run = await openGame(context, '--trace /dev/stdout', { waitForExit: false });
    await run.page.waitForFunction(() => true);
    const shown = '"ev":"screen","show":"Home"';
    const deadline = Date.now() + 20000;
    let homeLine;
    while (!(homeLine = run.trace.find((l) => l.includes(shown))) && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 20));
    }
    check('home screen shown', !!homeLine);
    if (homeLine) {
      // The frame that shows Home is drawn before its trace line reaches the console.
      console.log(`figure: first Home frame ${run.traceSeenAt.get(homeLine) - run.startedAt} ms after navigation`);
    }
    await new Promise((r) => setTimeout(r, 1000));
    check('home: no page error', run.errors.length === 0, run.errors.join(' | '));
    await context.close();
  }

  // ---- 2. A seeded bot run completes its levels; its trace against the desktop's.
  const context = await browser.createBrowserContext();
  const botArgs = `--autoplay --seed ${kSeed} --levels ${kLevels} --fixed-dt ${kStep}`;
  const run = await openGame(context, `${botArgs} --trace /dev/stdout`);
  check('bot run: no page error', run.errors.length === 0, run.errors.join(' | '));
  check('bot run: exit status 0', run.exitStatus === 0, `status ${run.exitStatus}`);
  const levels = completedLevels(run.trace);
  check(`bot run: levels 1..${kLevels} completed`, levels.join(',') === [1, 2, 3].join(','), `completed ${levels}`);

  const desktopTrace = path.join(work, 'desktop.jsonl');
  // The page is a window run (a house ad shows for its length, screens animate), so the
  // desktop's reference is a window run too.
  runDesktop([...botArgs.split(' '), '--window', '540x960', '--trace', desktopTrace], { display: true });
  const desktopLines = fs.readFileSync(desktopTrace, 'utf8').split('\n').filter((l) => l.length > 0);
  const diff = firstDifference(run.trace, desktopLines);
  if (diff) {
    console.log(`figure: traces part at line ${diff.line} of ${desktopLines.length}`);
    console.log(`  web:     ${diff.web.slice(0, 300)}`);
    console.log(`  desktop: ${diff.desktop.slice(0, 300)}`);
  } else {
    console.log(`figure: web trace identical to the desktop's (${desktopLines.length} lines)`);
  }
  check('bot run: same trace as the desktop', diff === null);

  // ---- 3. The saved level survives a reload (same browser profile, so same IndexedDB).
  await run.page.close();
  const again = await openGame(context, `--autoplay --seed ${kSeed} --levels 1 --fixed-dt ${kStep} --trace /dev/stdout`);
  const towers = again.trace.map((l) => JSON.parse(l)).filter((e) => e.ev === 'tower');
  check('reload: the next level is played', towers.length > 0 && towers[0].level === kLevels + 1,
        `first tower of level ${towers[0]?.level}`);
  check('reload: no page error', again.errors.length === 0, again.errors.join(' | '));
  await context.close();

  // ---- 4. Home and play look like the desktop build's.
  const shotsContext = await browser.createBrowserContext();
  const shots = await openGame(shotsContext, `${kShotArgs} --script /tmp/shots.txt`,
                               { files: { '/tmp/shots.txt': kShotScript } });
  check('screenshots: no page error', shots.errors.length === 0, shots.errors.join(' | '));
  const scriptFile = path.join(work, 'shots.txt');
  fs.writeFileSync(scriptFile, kShotScript.replaceAll('/tmp/', work + '/desktop-'));
  runDesktop([...kShotArgs.split(' '), '--window', '540x960', '--script', scriptFile], { display: true });
  for (const name of ['home', 'play']) {
    const web = await shots.page.evaluate((file) => {
      try {
        const bytes = FS.readFile(file);
        let text = '';
        for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
        return btoa(text);
      } catch (e) {
        return null;
      }
    }, `/tmp/${name}.png`);
    const desktopFile = path.join(work, `desktop-${name}.png`);
    if (!web || !fs.existsSync(desktopFile)) {
      check(`screenshot ${name}: both builds wrote one`, false, `web ${!!web}, desktop ${fs.existsSync(desktopFile)}`);
      continue;
    }
    fs.writeFileSync(path.join(work, `web-${name}.png`), Buffer.from(web, 'base64'));
    const desktop = fs.readFileSync(desktopFile).toString('base64');
    const result = await shots.page.evaluate(compareRegions, web, desktop, kGrid);
    const detail = result.error ??
      `worst region (${result.worst.col},${result.worst.row}) off by ${result.worst.delta.toFixed(1)}`;
    check(`screenshot ${name}: regions match the desktop's`, !result.error && result.worst.delta <= kRegionTolerance,
          detail);
  }
  console.log(`screenshots kept in ${work}`);
  await shotsContext.close();

  // ---- 5. Bad authored data: the loader's one-line message on the page, as the desktop prints it.
  {
    const dataDir = new URL('../../data/', import.meta.url);
    const files = {};
    for (const name of fs.readdirSync(dataDir).filter((n) => n.endsWith('.json'))) {
      files[`/tmp/bad/${name}`] = fs.readFileSync(new URL(name, dataDir), 'utf8');
    }
    const broken = '{ "bands": [ { "levels": 3 ';
    files['/tmp/bad/levels.json'] = broken;
    const badDir = path.join(work, 'bad');
    fs.mkdirSync(badDir);
    for (const [file, text] of Object.entries(files)) fs.writeFileSync(path.join(badDir, path.basename(file)), text);
    let desktopMessage = '';
    try {
      runDesktop(['--data', badDir]);
    } catch (err) {
      const line = String(err.stderr ?? '').split('\n').find((l) => l.startsWith('[error] '));
      desktopMessage = line ? line.substring(8) : '';
      check('bad data: the desktop exits with status 2', err.status === 2, `status ${err.status}`);
    }
    const context = await browser.createBrowserContext();
    const bad = await openGame(context, '--data /tmp/bad', { files });
    const shown = await bad.page.evaluate(() => document.getElementById('notice').textContent);
    check('bad data: exit status 2', bad.exitStatus === 2, `status ${bad.exitStatus}`);
    // The same message, naming the folder each build was given.
    desktopMessage = desktopMessage.replaceAll(badDir, '/tmp/bad');
    check('bad data: the page shows the message', desktopMessage !== '' && shown === desktopMessage,
          `page '${shown}', desktop '${desktopMessage}'`);
    check('bad data: no page error', bad.errors.length === 0, bad.errors.join(' | '));
    await context.close();
  }

  // ---- 6. No IndexedDB: the page says so once, and the game plays on.
  {
    const context = await browser.createBrowserContext();
    const run = await openGame(context, `--autoplay --seed ${kSeed} --levels 1 --fixed-dt ${kStep} --trace /dev/stdout`,
                               { noIndexedDb: true });
    const warnings = run.lines.filter((l) => l.startsWith('IndexedDB unavailable')).length;
    check('no IndexedDB: a level is completed', completedLevels(run.trace).join(',') === '1');
    check('no IndexedDB: said once', warnings === 1, `${warnings} warnings`);
    check('no IndexedDB: no page error', run.errors.length === 0, run.errors.join(' | '));
    await context.close();
  }
  // ---- 7. A tap opens the settings; the browser's back button is the back key and closes them.
  {
    const context = await browser.createBrowserContext();
    const run = await openGame(context, '--services none --trace /dev/stdout', { waitForExit: false });
    const settings = { show: '"screen","show":"Settings"', hide: '"screen","hide":"Settings"' };
    check('back: home shown', (await traceLine(run, '"screen","show":"Home"')) >= 0);
    const audioState = () => run.page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
    const audioBefore = await audioState();
    // A finger on the gear at the top right, as on a phone; the touch also lets the page hold
    // a history entry, and lets the browser start the sound.
    await run.page.touchscreen.tap(478, 62);
    const opened = await traceLine(run, settings.show);
    check('back: a tap opens the settings', opened >= 0);
    const audioAfter = await audioState();
    console.log(`figure: sound ${audioBefore} before the first tap, ${audioAfter} after it`);
    check('sound: playing after the first tap', audioAfter === 'running', audioAfter);
    const address = run.page.url();
    await run.page.evaluate(() => history.back());
    check('back: the back button closes them', (await traceLine(run, settings.hide, { from: opened + 1 })) >= 0);
    check('back: the page stays', run.page.url() === address, run.page.url());
    check('back: no page error', run.errors.length === 0, run.errors.join(' | '));
    await context.close();
  }

  // ---- 8. A hidden page pauses the level in play.
  {
    const context = await browser.createBrowserContext();
    const script = ['1.2 click Canvas/Home/Play', '3.6 tap 0.5 0.705'].join('\n') + '\n';
    const run = await openGame(context, '--services none --trace /dev/stdout --script /tmp/play.txt',
                               { files: { '/tmp/play.txt': script }, waitForExit: false });
    // Play starts, the first-run tutorial stops it, GOT IT lets it go on.
    const tutorial = await traceLine(run, '"state":"Ingame_Tutorial"', { timeoutMs: 30000 });
    const playing = await traceLine(run, '"state":"Ingame_Playing"', { from: tutorial + 1 });
    check('hidden: a level is in play', tutorial >= 0 && playing >= 0);
    await run.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    check('hidden: the level pauses', (await traceLine(run, '"state":"Ingame_Pause"', { from: playing + 1 })) >= 0);
    check('hidden: no page error', run.errors.length === 0, run.errors.join(' | '));
    await context.close();
  }
} catch (err) {
  check('browser test ran to the end', false, err.stack || String(err));
} finally {
  await browser.close();
  server.close();
}

// Waits until a trace line holding `text` has reached the console, looking from line `from`
// on; its index, or -1 when none came in time.
async function traceLine(run, text, { timeoutMs = 20000, from = 0 } = {}) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    for (let i = from; i < run.trace.length; i++) if (run.trace[i].includes(text)) return i;
    await new Promise((r) => setTimeout(r, 20));
  }
  return -1;
}

// Runs in the page: decodes two PNGs and compares their mean colour over a grid of regions.
async function compareRegions(aBase64, bBase64, grid) {
  async function pixels(b64) {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return g.getImageData(0, 0, bitmap.width, bitmap.height);
  }
  const a = await pixels(aBase64);
  const b = await pixels(bBase64);
  if (a.width !== b.width || a.height !== b.height) {
    return { error: `sizes differ: ${a.width}x${a.height} against ${b.width}x${b.height}` };
  }
  let worst = { delta: -1 };
  for (let row = 0; row < grid.rows; row++) {
    for (let col = 0; col < grid.cols; col++) {
      const x0 = Math.floor((col * a.width) / grid.cols);
      const x1 = Math.floor(((col + 1) * a.width) / grid.cols);
      const y0 = Math.floor((row * a.height) / grid.rows);
      const y1 = Math.floor(((row + 1) * a.height) / grid.rows);
      const sa = [0, 0, 0];
      const sb = [0, 0, 0];
      for (let y = y0; y < y1; y++) {
        for (let x = x0; x < x1; x++) {
          const i = (y * a.width + x) * 4;
          for (let c = 0; c < 3; c++) {
            sa[c] += a.data[i + c];
            sb[c] += b.data[i + c];
          }
        }
      }
      const n = (x1 - x0) * (y1 - y0);
      const delta = Math.max(...[0, 1, 2].map((c) => Math.abs(sa[c] - sb[c]) / n));
      if (delta > worst.delta) worst = { col, row, delta };
    }
  }
  return { worst };
}

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
