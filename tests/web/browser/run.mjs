// Plays the browser build in Debian's Chromium: loads the page, waits for the game to
// run, taps the screen and clicks it, and checks through the trace that the console
// shows that the game reacted each time; then takes a screenshot and checks it shows a
// picture. Exit 0 passes, 1 fails, 77 skips (no build or no browser outside CI).
//
//   node run.mjs --site build-web [--scene RenderDemo] [--tap 0.5,0.915] [--expect sound]
//                [--click yes|no] [--out shot.png] [--chromium /usr/bin/chromium]
// --tap and --expect may list several steps separated by ";": each tap must bring its
// event (a tap that brings nothing, e.g. while the game is still turning, is repeated).
// An expected event may name fields too: "panel,name=menu,shown=false".
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { parseOptions } from '../../../scripts/web-options.mjs';

const options = parseOptions(process.argv.slice(2), {
  site: 'build-web', scene: 'RenderDemo', tap: '0.5,0.915', expect: 'sound',
  click: 'yes', out: 'browser.png', chromium: '/usr/bin/chromium', timeout: '60000',
}, 'node run.mjs --site DIR [--scene NAME] [--tap X,Y;...] [--expect EVENT;...] [--click yes|no] ' +
   '[--out FILE] [--chromium PATH] [--timeout MS]');
const timeout = Number(options.timeout);
let passed = 0;
let failed = 0;

function skipOrFail(reason) {
  // On CI a missing build or browser is a failure: the web build is made before the tests.
  if (process.env.CI) {
    console.error(`FAIL: ${reason}`);
    process.exit(1);
  }
  console.log(`SKIP: ${reason}`);
  process.exit(77);
}

function check(name, ok, detail = '') {
  if (ok) passed += 1; else failed += 1;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

const site = path.resolve(options.site);
for (const file of ['index.html', 'morphlane.js', 'morphlane.wasm', 'morphlane.data']) {
  if (!fs.existsSync(path.join(site, file))) skipOrFail(`${site}/${file} is missing (run scripts/web)`);
}
if (!fs.existsSync(options.chromium)) skipOrFail(`no browser at ${options.chromium}`);
let chromium;
try {
  ({ chromium } = createRequire(import.meta.url)('playwright-core'));
} catch {
  skipOrFail('playwright-core is not installed in tests/web (run scripts/setup)');
}

// A plain static server on a free loopback port.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const port = server.address().port;

// The trace arrives as JSON lines on the console; everything else is kept for messages.
const trace = [];
const consoleLines = [];
function onConsole(message) {
  const text = message.text();
  consoleLines.push(`${message.type()}: ${text}`);
  if (text.startsWith('{')) {
    try {
      const event = JSON.parse(text);
      if (event.event) trace.push(event);
    } catch { /* not a trace line */ }
  }
}
async function waitForEvent(predicate, what, ms = timeout) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const found = trace.find(predicate);
    if (found) return found;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no ${what} in the trace after ${ms} ms`);
}
const lastFrame = () => trace.reduce((most, e) => Math.max(most, e.frame ?? 0), 0);

// Counts the distinct colours of a PNG (8-bit RGB or RGBA, as Chromium writes them).
function distinctColours(png) {
  let at = 8;
  let width = 0, height = 0, channels = 4;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const previous = Buffer.alloc(stride);
  const row = Buffer.alloc(stride);
  const colours = new Set();
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? row[x - channels] : 0;
      const up = previous[x];
      const upLeft = x >= channels ? previous[x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      row[x] = (value + predicted) & 255;
    }
    for (let x = 0; x < stride; x += channels) colours.add((row[x] << 16) | (row[x + 1] << 8) | row[x + 2]);
    row.copy(previous);
  }
  return colours.size;
}

const browser = await chromium.launch({
  executablePath: options.chromium,
  headless: true,
  // Software WebGL 2, as a machine without a GPU has it.
  // Sound may start only in an event the browser counts as the player's, as on a phone.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=user-gesture-required'],
});
try {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true });
  const page = await context.newPage();
  page.on('console', onConsole);
  page.on('pageerror', (error) => consoleLines.push(`pageerror: ${error.message}`));
  await page.goto(`http://127.0.0.1:${port}/index.html?scene=${encodeURIComponent(options.scene)}`);

  check('the browser has WebGL 2',
        await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2')));
  const loaded = await waitForEvent((e) => e.event === 'scene_loaded', 'scene_loaded');
  check('the scene loads', loaded.scene === options.scene, JSON.stringify(loaded));
  await page.waitForFunction(() => document.getElementById('loading').style.display === 'none',
                             null, { timeout });
  check('the loading bar gives way to the game', true);
  const box = await page.locator('#canvas').boundingBox();
  check('the canvas fills the portrait screen', box.width === 360 && box.height === 640,
        `${box.width}x${box.height}`);

  const points = options.tap.split(';').map((pair) => {
    const [tx, ty] = pair.split(',').map(Number);
    return { x: box.x + box.width * tx, y: box.y + box.height * ty };
  });
  const expects = options.expect.split(';');
  const matches = (e, expect) => {
    const [event, ...fields] = expect.split(',');
    return e.event === event && fields.every((f) => {
      const [key, value] = f.split('=');
      return String(e[key]) === value;
    });
  };
  const reacted = async (name, expect, act, attempts = 1) => {
    await page.waitForTimeout(300);  // a few frames, so the trace's frame count moves on
    let error;
    for (let attempt = 0; attempt < attempts; ++attempt) {
      const before = lastFrame();
      await act();
      try {
        const event = await waitForEvent((e) => e.frame > before && matches(e, expect),
                                         `"${expect}" event`, attempts > 1 ? 1500 : 10000);
        check(name, true, JSON.stringify(event));
        return;
      } catch (caught) {
        error = caught;
      }
    }
    check(name, false, error.message);
  };
  for (let i = 0; i < points.length; ++i) {
    const point = points[i];
    const expect = expects[Math.min(i, expects.length - 1)];
    await reacted(`tap ${i + 1} makes the game react with "${expect}"`, expect,
                  () => page.touchscreen.tap(point.x, point.y), points.length > 1 ? 6 : 1);
  }
  if (options.click === 'yes') {
    const point = points[points.length - 1];
    await reacted('a mouse click makes the game react', expects[expects.length - 1],
                  () => page.mouse.click(point.x, point.y));
  }
  await page.waitForTimeout(300);
  const sound = await page.evaluate(() => (window.Module && Module.mlAudio ? Module.mlAudio.state : 'none'));
  check('the first touches start the sound', sound === 'running', sound);

  const shot = await page.screenshot({ path: path.resolve(options.out) });
  const colours = distinctColours(shot);
  check('the screenshot shows a picture, not a blank screen', colours > 200, `${colours} colours`);
  const errors = consoleLines.filter((line) => /^(pageerror|error)|: error: /.test(line));
  check('no errors on the console', errors.length === 0, errors.slice(0, 3).join(' | '));
} catch (error) {
  check('the page runs', false, error.message);
} finally {
  await browser.close();
  server.close();
}
if (failed > 0) console.log(consoleLines.slice(-40).join('\n'));
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
