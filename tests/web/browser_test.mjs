// Skyhop in a real browser: Debian's Chromium driven by playwright-core as a phone (390 x 844,
// touch, device scale 3). The page loads to the lobby, taps play a run that scores, a reload
// keeps the coins and the best, the game plays with the server stopped, and with it running the
// game signs in and its best reaches the ranking. Screenshots land in --out; figures are printed.
// The replay of the run played by taps verifies with the desktop game (--verify-replay), and a
// desktop bot's replay verifies in the page (its verifier worker), an edited claim refused there.
// Sound plays after the first touch, which also asks for the full screen.
//   node browser_test.mjs --site DIR --server BIN --game BIN --content DIR --out DIR
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');

const opt = {};
for (let i = 2; i < process.argv.length; i += 2) opt[process.argv[i].slice(2)] = process.argv[i + 1];
for (const k of ['site', 'server', 'game', 'content', 'out'])
  if (!opt[k]) { console.error(`browser test: --${k} is required`); process.exit(2); }
fs.mkdirSync(opt.out, {recursive: true});
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'skyhop-web-test-'));
const say = text => console.log(`browser test: ${text}`);
let failures = 0;
function check(ok, what) {
  say(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

let server = null;
// The server picks a free port itself and writes it to a file; answers the port once it is up.
async function startServer() {
  const portFile = path.join(tmp, 'port');
  server = spawn(opt.server, ['--data-dir', path.join(tmp, 'server'), '--port', '0', '--port-file', portFile,
                              '--web', opt.site, '--content', opt.content, '--log-level', 'warn'],
                 {stdio: ['ignore', 'inherit', 'inherit']});
  for (let i = 0; i < 100; i++) {
    const port = fs.existsSync(portFile) ? Number(fs.readFileSync(portFile, 'utf8').trim()) : 0;
    try { if (port && (await fetch(`http://127.0.0.1:${port}/v1/health`)).ok) return port; } catch (e) {}
    await new Promise(r => setTimeout(r, 100));
  }
  throw new Error('the server did not start');
}
async function stopServer() {
  if (!server) return;
  const s = server;
  server = null;
  s.kill('SIGTERM');
  await new Promise(r => s.once('exit', r));
}

const report = page => page.evaluate(() => window.skyhopReport ? window.skyhopReport() : null);
async function waitFor(page, what, pred, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  let r = null;
  while (Date.now() < until) {
    try { r = await report(page); } catch (e) { r = null; }
    if (r && pred(r)) return r;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last report: ${JSON.stringify(r && {scene: r.scene, screens: r.visibleScreens, stack: r.screenStack, run: r.run && r.run.state})}`);
}
// The lobby with nothing shown over it.
const inLobby = r => r.scene === 'Main' && r.visibleScreens.length === 1 && r.visibleScreens[0] === 'UI_Main';
// The lobby, after closing what covers it (the day's attendance a returning player sees, a run's results)
// with the back key (Escape here, a phone's back button), as a player would.
async function toLobby(page, what, seconds = 60) {
  let r = await waitFor(page, what, x => x.scene === 'Main' && x.visibleScreens.length > 0 && !x.visibleScreens.includes('UI_Title'), seconds);
  say(`${what}: shown ${r.visibleScreens.join(', ')}; stack ${r.screenStack.join(', ')}`);
  const top = r.screenStack[r.screenStack.length - 1];
  check(!top || r.visibleScreens.includes(top), `${what}: the top of the screen stack (${top || 'none'}) is shown`);
  for (let i = 0; i < 10 && !inLobby(r); i++) {
    await page.waitForTimeout(1000);  // a popup opening takes its time; then one press at a time
    r = await report(page);
    if (inLobby(r)) break;
    await page.keyboard.press('Escape');
    await page.waitForTimeout(500);
    r = await report(page);
  }
  if (!inLobby(r)) throw new Error(`${what}: the lobby stays covered by ${r.visibleScreens.join(', ')}`);
  return r;
}

// Canvas units (720 across) to page pixels.
async function tapCanvas(page, r, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  const [cw, ch] = r.canvas;
  await page.touchscreen.tap(box.x + x / cw * box.width, box.y + y / ch * box.height);
}

// Start, then a press on the side of the lowest foothold in reach until the run ends.
// With `hideWhenScored`, the tab goes to the background once the run scores: the run must pause
// as a desktop window losing focus does; the report then is the paused run's.
async function playRun(page, shot, hideWhenScored = false) {
  await toLobby(page, 'the lobby');
  let r = await waitFor(page, 'the lobby', x => inLobby(x) && x.hands.start);
  await tapCanvas(page, r, ...r.hands.start);
  r = await waitFor(page, 'a run', x => x.run && x.run.state && x.run.state.startsWith('InPlay'), 20);
  let shotTaken = false;
  const until = Date.now() + 60000;
  while (Date.now() < until) {
    r = await report(page);
    if (!r.run.state.startsWith('InPlay')) break;
    if (r.hands.press) await tapCanvas(page, r, ...r.hands.press);
    if (!shotTaken && r.run.score >= 5) {
      await page.screenshot({path: path.join(opt.out, shot)});
      shotTaken = true;
    }
    if (hideWhenScored && shotTaken) {
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', {value: true, configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      });
      r = await waitFor(page, 'the pause', x => x.visibleScreens.includes('InGameUI_Pause'), 10).catch(() => report(page));
      check(r.visibleScreens.includes('InGameUI_Pause'), `a hidden tab pauses the run (shown: ${r.visibleScreens.join(', ')})`);
      return r;
    }
    await page.waitForTimeout(r.hands.press ? 150 : 50);
  }
  return waitFor(page, 'the run to end', x => x.run.runsFinished >= 1 || x.run.state === 'GameOver', 60);
}

let url = '';
const browser = await chromium.launchPersistentContext(path.join(tmp, 'profile'), {
  executablePath: process.env.SKYHOP_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--autoplay-policy=user-gesture-required', '--enable-unsafe-swiftshader'],
  viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
});
try {
  url = `http://127.0.0.1:${await startServer()}/`;
  const page = browser.pages()[0] || await browser.newPage();
  page.on('pageerror', e => say(`page error: ${e.message}`));
  page.on('crash', () => say('the page crashed'));
  page.on('console', m => { if (/error|warn|storage|settings/i.test(m.text())) say(`console: ${m.text().slice(0, 200)}`); });
  let bytes = 0;
  page.on('response', async res => {
    const len = Number(res.headers()['content-length'] || 0);
    if (!res.fromServiceWorker()) bytes += len;
  });
  const t0 = Date.now();
  await page.goto(url);
  let r = await waitFor(page, 'the lobby', inLobby, 60);
  const firstVisit = (Date.now() - t0) / 1000;
  say(`first visit: lobby after ${firstVisit.toFixed(2)} s, ${(bytes / 1e6).toFixed(2)} MB on the wire`);
  check(r.scene === 'Main', 'the page reaches the lobby');
  // What the lobby does not show follows it.
  await page.waitForFunction(() => Module.skyhopLaterArrived, null, {timeout: 30000})
    .catch(() => check(false, 'the files fetched after the lobby arrive'));
  // (fetched through the service worker by then, so measured on disk: the twin the server sends)
  const twin = ['br', 'gz', ''].map(e => path.join(opt.site, 'later.data' + (e ? '.' + e : ''))).find(f => fs.existsSync(f));
  say(`first visit: the rest after ${((Date.now() - t0) / 1000).toFixed(2)} s, ${(fs.statSync(twin).size / 1e6).toFixed(2)} MB more`);
  await page.screenshot({path: path.join(opt.out, 'lobby.png')});
  await page.evaluate(() => Module._skyhop_frame_p95());
  await page.waitForTimeout(3000);
  say(`lobby: p95 frame work ${(await page.evaluate(() => Module._skyhop_frame_p95())).toFixed(2)} ms`);

  const audioBefore = await page.evaluate(() => skyhopGestures.audio());
  r = await playRun(page, 'climb.png');
  const gestures = await page.evaluate(() => ({asked: skyhopGestures.fullscreenAsked, audio: skyhopGestures.audio()}));
  // (headless Chromium lets sound start before any gesture, whatever the autoplay flag says, so
  // only the state after the touch is telling here)
  check(gestures.audio === 'running', `sound plays after the first touch (before it: ${audioBefore}, after: ${gestures.audio})`);
  check(gestures.asked >= 1, `a tap asks for the full screen (${gestures.asked} times)`);
  say(`run: p95 frame work ${(await page.evaluate(() => Module._skyhop_frame_p95())).toFixed(2)} ms`);
  const best = r.run.highScore, coins = r.meta.coin;
  check(r.run.score > 0, `a run by taps scores ${r.run.score}`);

  // The browser ran the same fixed ticks as the desktop: the desktop game replays the run to the
  // same outcome.
  const replay = await page.evaluate(() => Module.UTF8ToString(Module._skyhop_last_replay()));
  const replayFile = path.join(opt.out, 'browser-run.replay');
  fs.writeFileSync(replayFile, replay);
  const verified = spawnSync(opt.game, ['--verify-replay', replayFile, '--content', opt.content,
                                        '--data-dir', path.join(tmp, 'verify')], {encoding: 'utf8'});
  check(replay.length > 0 && verified.status === 0,
        `the desktop game verifies the browser's replay (exit ${verified.status}${verified.stderr ? ': ' + verified.stderr.trim().split('\n').pop() : ''})`);

  // A desktop bot's run verifies in the page, beside the game; the same run claiming more does not.
  const botDir = path.join(tmp, 'desktop-bot');
  const bot = spawnSync(opt.game, ['--headless', '--no-audio', '--bot', '--bot-skill', '0.5', '--runs', '1',
                                   '--frames', '30000', '--seed', '9', '--content', opt.content, '--data-dir', botDir],
                        {encoding: 'utf8'});
  const botReplay = bot.status === 0 ? fs.readFileSync(path.join(botDir, 'replays', 'last-1.txt'), 'utf8') : '';
  const held = await page.evaluate(text => window.skyhopVerifyReplay(text), botReplay);
  check(botReplay.length > 0 && held.ok, `the page verifies the desktop's replay (${held.text.split('\n').pop()})`);
  const edited = botReplay.replace(/^outcome score (\d+)/m, (m, n) => `outcome score ${Number(n) + 10}`);
  const refused = await page.evaluate(text => window.skyhopVerifyReplay(text), edited);
  check(edited !== botReplay && !refused.ok && /does not hold/.test(refused.text),
        `the page refuses an edited claim (${refused.text.split('\n').pop()})`);
  r = await report(page);
  check(r && r.scene === 'Main', 'the game runs on beside the verifier');

  // A reload keeps the coins and the best (the store is on IndexedDB).
  await page.waitForTimeout(500);
  bytes = 0;
  const t1 = Date.now();
  await page.reload();
  await waitFor(page, 'the game after a reload', x => x.scene === 'Main', 60);
  await page.waitForTimeout(1500);
  await page.screenshot({path: path.join(opt.out, 'reload.png')});
  r = await toLobby(page, 'the lobby after a reload');
  say(`second visit: lobby after ${((Date.now() - t1) / 1000).toFixed(2)} s, ${(bytes / 1e3).toFixed(1)} KB on the wire`);
  check(r.run.highScore === best && r.meta.coin === coins,
        `a reload keeps best ${best} and coins ${coins} (after it: ${r.run.highScore}, ${r.meta.coin})`);

  // Signed in with the server up: the best reaches the ranking.
  r = await waitFor(page, 'sign-in', x => x.online.signedIn, 30).catch(e => { say(e.message); return r; });
  check(r.online.signedIn, 'the game signs in to the services');
  let ranked = false;
  for (let i = 0; i < 50 && !ranked; i++) {
    const docs = await (await fetch(`${url}v1/documents/RANK?order_by=Score&limit=10`)).json().catch(() => null);
    const list = docs && (docs.documents || docs.items || docs);
    ranked = Array.isArray(list) && list.some(d => JSON.stringify(d).includes(`${best}`));
    if (!ranked) await page.waitForTimeout(200);
  }
  check(ranked, `the best ${best} reaches RANK`);

  // The same lobby in a tablet's and a desktop window's shape, for a look.
  for (const [name, w, h] of [['tablet', 820, 1180], ['desktop', 1280, 800]]) {
    await page.setViewportSize({width: w, height: h});
    await page.waitForTimeout(1500);
    await page.screenshot({path: path.join(opt.out, `lobby-${name}.png`)});
  }
  await page.setViewportSize({width: 390, height: 844});

  // Offline: the server stops; the page comes back from the service worker and plays.
  await stopServer();
  await browser.setOffline(true);
  await page.reload();
  r = await playRun(page, 'climb-offline.png', true);
  check(await page.evaluate(() => Module.skyhopLaterArrived === true), 'offline, the files fetched after the lobby come from the cache');
  check(r.run.score > 0, `offline, a run scores ${r.run.score}`);

  await browser.setOffline(false);
} catch (e) {
  check(false, e.message);
} finally {
  await browser.close();
  await stopServer();
  fs.rmSync(tmp, {recursive: true, force: true});
}
say(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
