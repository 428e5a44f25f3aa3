// The browser build's download and load time, as a new player meets them: the page is
// served compressed by scripts/web-server.mjs (what `scripts/web --serve` runs) and
// loaded in Debian's headless Chromium with an empty cache, again and again.
//
// A load ends when the lobby is interactive: its first frame is drawn (the page's
// "game-running" mark) and a touch on its first button, the "LEGS" pick (the play button
// shows only once a body part is picked), is answered (the game's "pick" event on the
// trace). Touches go in through the browser's own touch input from the
// first frame on, every 40 ms, until one is answered; the time is taken in the page, at
// the moment the game reports the answer.
//
//   node bench/web/PageLoad.mjs [--site build-web] [--loads 9] [--encodings gzip]
//                               [--chromium /usr/bin/chromium] [--compare OTHER-SITE]
// Prints each load, the median of each phase, and one FIGURE line per figure (of --site;
// --compare loads another build in turn with it and prints its medians too).
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { parseOptions } from '../../scripts/web-options.mjs';
import { startServer } from '../../scripts/web-server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const options = parseOptions(process.argv.slice(2), {
  site: path.join(root, 'build-web'), loads: '9', encodings: 'gzip', chromium: '/usr/bin/chromium',
  compare: '',
}, 'node bench/web/PageLoad.mjs [--site DIR] [--loads N] [--encodings br,gzip] [--chromium PATH] ' +
   '[--compare DIR]');
const site = path.resolve(options.site);
for (const folder of [site, ...(options.compare ? [path.resolve(options.compare)] : [])]) {
  for (const file of ['index.html', 'morphlane.js', 'morphlane.wasm', 'morphlane.data']) {
    if (!fs.existsSync(path.join(folder, file))) {
      console.error(`${folder}/${file} is missing (run scripts/web)`);
      process.exit(1);
    }
  }
}
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');

// Where the first pick button sits on the portrait canvas (the lobby's layout).
const kPick = { x: 0.1, y: 0.865 };
const kTimeout = 60000;

// Runs in the page before its own scripts: notes when the game answers the first touch.
function watchTrace() {
  const log = console.log;
  console.log = function (text, ...rest) {
    if (typeof text === 'string' && text.includes('"event":"pick"') &&
        !performance.getEntriesByName('touch-answered').length) {
      performance.mark('touch-answered');
    }
    return log.call(this, text, ...rest);
  };
}

async function loadOnce(browser, url) {
  // A fresh context each time: nothing cached, as for a first visit.
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, hasTouch: true });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.addInitScript(watchTrace);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    const transfers = new Map();
    cdp.on('Network.responseReceived', ({ requestId, response }) => {
      transfers.set(requestId, { url: response.url, encoding: (response.headers['content-encoding'] ?? response.headers['Content-Encoding'] ?? 'none'), bytes: 0 });
    });
    cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
      const t = transfers.get(requestId);
      if (t) t.bytes = encodedDataLength;
    });

    await page.goto(url);
    const mark = (name) => page.evaluate((n) => performance.getEntriesByName(n)[0]?.startTime ?? null, name);
    // The canvas is laid out before the game runs: asked for after the first frame, its
    // place cost a round trip to the busy page before the first tap.
    const box = await page.locator('#canvas').boundingBox();
    await page.waitForFunction(() => performance.getEntriesByName('game-running').length > 0, null,
                               { timeout: kTimeout, polling: 'raf' });
    const end = Date.now() + kTimeout;
    // The first tap goes at once: nothing answers before it.
    do {
      if (Date.now() > end) throw new Error(`the lobby never answered a touch ${errors.join(' | ')}`);
      await page.touchscreen.tap(box.x + box.width * kPick.x, box.y + box.height * kPick.y);
      await page.waitForTimeout(40);
    } while ((await mark('touch-answered')) === null);
    const phases = await page.evaluate(() => {
      const resource = (name) => performance.getEntriesByType('resource').find((e) => e.name.endsWith(name));
      return {
        wasm: resource('morphlane.wasm')?.responseEnd,
        data: resource('morphlane.data')?.responseEnd,
      };
    });
    if (errors.length) throw new Error(`page errors: ${errors.join(' | ')}`);
    return {
      firstFrame: await mark('game-running'),
      interactive: await mark('touch-answered'),
      ...phases,
      transfers: [...transfers.values()].filter((t) => t.bytes > 0),
    };
  } finally {
    await context.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const spread = (values) => `${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)}`;

// With --compare, each timed load of the site is followed by one of the other build (the
// one before a change, say), so that both meet the machine's same moments.
const encodings = options.encodings.split(',').filter(Boolean);
const servers = [await startServer({ site, encodings })];
if (options.compare) servers.push(await startServer({ site: path.resolve(options.compare), encodings }));
const urls = servers.map((s) => `http://127.0.0.1:${s.address().port}/index.html`);
const browser = await chromium.launch({
  executablePath: options.chromium,
  headless: true,
  // Software WebGL 2, as a machine without a GPU has it (the browser test's settings).
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const loads = [];
const compared = [];
try {
  await loadOnce(browser, urls[0]);  // a first load warms the browser's own start-up, not timed
  for (let i = 0; i < Number(options.loads); ++i) {
    const load = await loadOnce(browser, urls[0]);
    load.bytes = load.transfers.reduce((sum, t) => sum + t.bytes, 0);
    loads.push(load);
    console.log(`load ${i + 1}: interactive ${load.interactive.toFixed(0)} ms (first frame ` +
                `${load.firstFrame.toFixed(0)} ms, wasm in ${load.wasm.toFixed(0)} ms, data in ` +
                `${load.data.toFixed(0)} ms), ${load.bytes} bytes transferred`);
    if (urls[1]) compared.push(await loadOnce(browser, urls[1]));
  }
} finally {
  await browser.close();
  for (const server of servers) server.close();
}

if (compared.length) {
  for (const phase of ['firstFrame', 'interactive']) {
    const values = compared.map((l) => l[phase]);
    console.log(`compared build (${options.compare}), median ${phase}: ` +
                `${median(values).toFixed(0)} ms (${spread(values)})`);
  }
  // Each pair of loads met the machine's same moment: the median of their differences
  // moves less with the load than either median does.
  for (const phase of ['firstFrame', 'interactive']) {
    const differences = compared.map((l, i) => loads[i][phase] - l[phase]);
    console.log(`this build less the compared one, load by load, median ${phase}: ` +
                `${median(differences).toFixed(0)} ms (${Math.min(...differences).toFixed(0)} to ` +
                `${Math.max(...differences).toFixed(0)})`);
  }
}
console.log('what the page loads (transferred, with headers):');
for (const t of loads[0].transfers) {
  console.log(`  ${path.basename(new URL(t.url).pathname)}: ${t.bytes} bytes (${t.encoding})`);
}
for (const phase of ['wasm', 'data', 'firstFrame', 'interactive']) {
  const values = loads.map((l) => l[phase]);
  console.log(`median ${phase}: ${median(values).toFixed(0)} ms (${spread(values)})`);
}
const kilobytes = loads.map((l) => l.bytes / 1000);
const interactive = loads.map((l) => l.interactive);
console.log(`FIGURE | web download, ${options.encodings}, everything the page loads | <= 550 | ` +
            `${median(kilobytes).toFixed(0)} | ${spread(kilobytes)} | KB`);
console.log(`FIGURE | page load to the lobby being interactive, local Chromium | <= 700 | ` +
            `${median(interactive).toFixed(0)} | ${spread(interactive)} | ms`);
