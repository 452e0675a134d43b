#!/usr/bin/env node
/* The pedal face in a real browser, as a pedalboard web host shows it:
     node pedal-test.js DESCRIBER BUNDLE_DIR URI OUT_DIR
   DESCRIBER prints the plug-in and its modgui:gui as lilv reads them. The
   templates are filled with Mustache, /resources/* is served from the
   bundle's resources folder only (any request that fails fails the test),
   and the page is loaded in Chromium, headless, through puppeteer-core. */
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
let Mustache, puppeteer;
try {
  Mustache = require('mustache');
  puppeteer = require('puppeteer-core');
} catch (e) {
  console.error(`pedal-test: the npm packages are missing (${e.message.split('\n')[0]}): ` +
    'run scripts/test-setup.sh, which installs them as package-lock.json pins them');
  process.exit(1);
}

const [describer, bundleDir, uri, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: pedal-test.js DESCRIBER BUNDLE_DIR URI OUT_DIR');
  process.exit(2);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// A pixel differs where a channel is further apart than this; the two
// pictures are equal while no more than this share of pixels differs.
const kChannelTolerance = 8;
const kDifferingShare = 0.001;

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (!ok) failures.push(what);
}

function pngSize(file) {
  const b = fs.readFileSync(file);
  return { width: b.readUInt32BE(16), height: b.readUInt32BE(20) };
}

// What the host hands the templates: the plug-in's ports and the pedal's texts.
function templateData(description) {
  const { effect, gui } = description;
  const version = `${effect.minorVersion}_${effect.microVersion}`;
  const ns = `?uri=${encodeURIComponent(effect.uri)}&v=${version}`;
  const cns = '_' + effect.uri.replace(/[^A-Za-z0-9_]/g, '_') + '_' + version;
  const group = (input, control) => effect.ports.filter((p) => p.input === input && p.control === control);
  const ports = {
    audio: { input: group(true, false), output: group(false, false) },
    control: { input: group(true, true), output: group(false, true) },
  };
  const controls = gui.ports.slice().sort((a, b) => a.index - b.index).map((g) => {
    const port = ports.control.input.find((p) => p.symbol === g.symbol) || {};
    return Object.assign({}, port, { name: g.name, index: g.index, comment: port.comment || '', scalePoints: [] });
  });
  return {
    ns, cns,
    icon: { effect: Object.assign({}, effect, { ports }), controls, brand: gui.brand, label: gui.label, color: gui.color,
      knob: gui.knob, model: gui.model, panel: gui.panel, ns, cns },
  };
}

function serve(description, page, missing) {
  const resources = description.gui.resourcesDirectory;
  const hostScript = fs.readFileSync(path.join(__dirname, 'host.js'));
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let body = null, type = 'text/plain';
    if (url.pathname === '/') { body = page; type = 'text/html'; }
    else if (url.pathname === '/host.js') { body = hostScript; type = 'text/javascript'; }
    else if (url.pathname.startsWith('/resources/')) {
      // Only a plain file name: nothing outside the resources folder.
      const name = decodeURIComponent(url.pathname.slice('/resources/'.length));
      const file = path.join(resources, name);
      if (/^[A-Za-z0-9._-]+$/.test(name) && !name.startsWith('.') && fs.existsSync(file)) {
        body = fs.readFileSync(file);
        type = name.endsWith('.png') ? 'image/png' : 'application/octet-stream';
      }
    }
    if (body === null) missing.push(request.url);
    response.writeHead(body === null ? 404 : 200, { 'Content-Type': type });
    response.end(body === null ? 'not found' : body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Compares two PNG pictures (base64) in the page; alpha counts as a channel.
async function comparePictures(page, a, b) {
  return page.evaluate(async (a, b, tolerance) => {
    const load = (b64) => new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = reject;
      image.src = 'data:image/png;base64,' + b64;
    });
    const pixels = (image) => {
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, canvas.width, canvas.height);
    };
    const [x, y] = [pixels(await load(a)), pixels(await load(b))];
    if (x.width !== y.width || x.height !== y.height)
      return { sizeA: [x.width, x.height], sizeB: [y.width, y.height], differing: x.width * x.height, maxDiff: 255 };
    let differing = 0, maxDiff = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let d = 0;
      for (let c = 0; c < 4; ++c) d = Math.max(d, Math.abs(x.data[i + c] - y.data[i + c]));
      maxDiff = Math.max(maxDiff, d);
      if (d > tolerance) ++differing;
    }
    return { sizeA: [x.width, x.height], sizeB: [y.width, y.height], differing, maxDiff, total: x.width * x.height };
  }, a, b, kChannelTolerance);
}

// A frame of a film strip in the resources folder, as a PNG (base64), cut in the page.
async function filmFrame(page, file, frame, width, height) {
  return page.evaluate(async (url, frame, width, height) => {
    const image = new Image();
    await new Promise((resolve, reject) => { image.onload = resolve; image.onerror = reject; image.src = url; });
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').drawImage(image, frame * width, 0, width, height, 0, 0, width, height);
    return canvas.toDataURL('image/png').split(',')[1];
  }, file, frame, width, height);
}

async function main() {
  const description = JSON.parse(execFileSync(describer, [bundleDir, uri], { encoding: 'utf8' }));
  const gui = description.gui;
  if (!gui) throw new Error('lilv finds no modgui:gui with a resources folder for ' + uri);
  for (const key of ['iconTemplate', 'stylesheet', 'screenshot', 'thumbnail', 'javascript'])
    if (!gui[key] || !fs.existsSync(gui[key])) throw new Error(`modgui:${key} names no file: ${gui[key]}`);
  const data = templateData(description);
  const icon = Mustache.render(fs.readFileSync(gui.iconTemplate, 'utf8'), data.icon);
  const css = Mustache.render(fs.readFileSync(gui.stylesheet, 'utf8'), { ns: data.ns, cns: data.cns });
  const page = `<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"><style>html,body{margin:0;background:transparent}
.mod-pedal{position:absolute;left:40px;top:40px}</style><style>${css}</style></head><body>
<div class="mod-pedal" id="pedal">${icon}</div>
<script>window.pedalData = ${JSON.stringify(data.icon)};
window.pedalScript = ${JSON.stringify(fs.readFileSync(gui.javascript, 'utf8'))};</script>
<script src="/host.js"></script></body></html>`;

  const missing = [];
  const server = await serve(description, page, missing);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pedal-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromium, headless: true, userDataDir: profile, timeout: 60000,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--force-device-scale-factor=1', '--font-render-hinting=none'],
    });
  } catch (e) {
    server.close();
    throw new Error(`Chromium (${chromium}) cannot start: ${e.message.split('\n')[0]}. ` +
      'Install Debian\'s chromium package (scripts/test.sh\'s set-up does) or name another in CHROMIUM.');
  }
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
    const pageErrors = [];
    tab.on('pageerror', (e) => pageErrors.push(String(e)));
    tab.on('console', (m) => { if (m.type() === 'error') pageErrors.push(m.text()); });
    tab.on('requestfailed', (r) => missing.push(r.url()));
    await tab.goto(address, { waitUntil: 'load' });
    await tab.evaluate(() => window.harness.ready);
    await tab.mouse.move(1, 1);

    // The screenshot first, with every control at its default and the pointer off the pedal.
    const pedal = await tab.$('#pedal > div');
    const box = await pedal.boundingBox();
    const shot = await tab.screenshot({ clip: box, omitBackground: true, encoding: 'base64' });
    fs.mkdirSync(outDir, { recursive: true });
    fs.writeFileSync(path.join(outDir, 'pedal.png'), Buffer.from(shot, 'base64'));
    const shipped = fs.readFileSync(gui.screenshot).toString('base64');
    const same = await comparePictures(tab, shot, shipped);
    check(same.sizeA.join() === same.sizeB.join() && same.differing <= kDifferingShare * same.total,
      `the page's pedal (${same.sizeA.join('x')}) equals the shipped screenshot (${same.sizeB.join('x')}): ` +
      `${same.differing} pixels differ by more than ${kChannelTolerance}, largest difference ${same.maxDiff}`);

    // Every control port has exactly one element: the enabled port's is the footswitch.
    const counts = await tab.evaluate(() => {
      const d = window.pedalData.effect.ports;
      const count = (selector) => document.querySelectorAll(selector).length;
      return {
        controls: d.control.input.map((p) => [p.symbol, p.designation.endsWith('#enabled')
          ? count('[mod-role="bypass"]') + count(`[mod-role="input-control-port"][mod-port-symbol="${p.symbol}"]`)
          : count(`[mod-role="input-control-port"][mod-port-symbol="${p.symbol}"]`)]),
        inputs: d.audio.input.map((p) => [p.symbol, count(`[mod-role="input-audio-port"][mod-port-symbol="${p.symbol}"]`)]),
        outputs: d.audio.output.map((p) => [p.symbol, count(`[mod-role="output-audio-port"][mod-port-symbol="${p.symbol}"]`)]),
        meters: d.control.output.map((p) => [p.symbol, count(`[data-kez-meter="${p.symbol}"]`)]),
      };
    });
    for (const [kind, list] of Object.entries(counts))
      check(list.length > 0 && list.every(([, n]) => n === 1),
        `one element for each of the ${list.length} ${kind}: ${list.map(([s, n]) => `${s} ${n}`).join(', ')}`);

    // Each knob dragged and each switch clicked: the port's value, frame and text follow.
    const films = await tab.evaluate(() => Object.keys(window.harness.films).map((s) => {
      const f = window.harness.films[s];
      return { symbol: s, steps: f.steps, frames: f.frames, width: f.width, height: f.element.clientHeight,
        widget: f.element.getAttribute('mod-widget'),
        image: getComputedStyle(f.element).backgroundImage.replace(/^url\("?/, '').replace(/"?\)$/, '') };
    }));
    for (const f of films) {
      const element = await tab.$(`[mod-role="input-control-port"][mod-port-symbol="${f.symbol}"]`);
      const at = await element.boundingBox();
      const before = await tab.evaluate((s) => ({ value: window.harness.ports[s], pos: window.harness.position(s) }), f.symbol);
      let expected;
      if (f.widget === 'switch') {
        await element.click();
        expected = before.value >= 0.5 ? 0 : 1;
      } else {
        // 60 pixels, towards the end with more room.
        const dy = before.pos > 0.5 ? 60 : -60;
        await tab.mouse.move(at.x + at.width / 2, at.y + at.height / 2);
        await tab.mouse.down();
        await tab.mouse.move(at.x + at.width / 2, at.y + at.height / 2 + dy / 2, { steps: 3 });
        await tab.mouse.move(at.x + at.width / 2, at.y + at.height / 2 + dy, { steps: 3 });
        await tab.mouse.up();
        expected = await tab.evaluate((s, pos) => window.harness.valueAt(s, pos), f.symbol, before.pos - dy / 200);
      }
      const after = await tab.evaluate((s) => {
        const e = document.querySelector(`[mod-role="input-control-port"][mod-port-symbol="${s}"]`);
        const text = document.querySelector(`[mod-role="input-control-value"][mod-port-symbol="${s}"]`);
        return { value: window.harness.ports[s], frame: window.harness.frameOf(s), text: text ? text.textContent : null,
          expectedText: window.harness.text(s), shift: parseFloat(getComputedStyle(e).backgroundPositionX) };
      }, f.symbol);
      const shown = await tab.screenshot({ clip: at, encoding: 'base64' });
      const strip = await filmFrame(tab, f.image, after.frame, f.width, f.height);
      const pixels = await comparePictures(tab, shown, strip);
      check(Math.abs(after.value - expected) <= 1e-4 * Math.max(1, Math.abs(expected)) && after.value !== before.value &&
        after.shift === -after.frame * f.width && after.text === after.expectedText && pixels.differing === 0,
        `${f.symbol} (${f.widget}, ${f.frames} frames, ${f.steps} steps): ${before.value} -> ${after.value} ` +
        `(expected ${expected}), frame ${after.frame} at ${after.shift}px, text "${after.text}", ` +
        `${pixels.differing} pixels unlike the strip's frame`);
    }

    // The footswitch drives the port the plug-in's description makes the host's bypass.
    const bypass = await tab.evaluate(() => window.pedalData.effect.ports.control.input
      .find((p) => p.designation.endsWith('#enabled')).symbol);
    const state = () => tab.evaluate((s) => ({ value: window.harness.ports[s],
      foot: document.querySelector('[mod-role="bypass"]').className,
      light: document.querySelector('[mod-role="bypass-light"]').className }), bypass);
    const on = await state();
    await (await tab.$('[mod-role="bypass"]')).click();
    const off = await state();
    await (await tab.$('[mod-role="bypass"]')).click();
    const back = await state();
    check(on.value === 1 && off.value === 0 && back.value === 1 && /\bon\b/.test(on.foot) && /\boff\b/.test(off.foot) &&
      /\boff\b/.test(off.light) && /\bon\b/.test(back.light),
      `the footswitch sets ${bypass}: ${on.value} -> ${off.value} -> ${back.value} (classes "${off.foot}", light "${off.light}")`);

    // The monitored output moves the meter.
    for (const monitored of gui.monitoredOutputs) {
      const port = description.effect.ports.find((p) => p.symbol === monitored.symbol);
      const readings = [];
      for (const share of [0.5, 1, 0]) {
        const value = port.ranges.minimum + share * (port.ranges.maximum - port.ranges.minimum);
        await tab.evaluate((s, v) => window.harness.change(s, v), monitored.symbol, value);
        readings.push(await tab.evaluate((s) => {
          const m = document.querySelector(`[data-kez-meter="${s}"]`);
          return { lit: m.firstElementChild.clientHeight, full: m.clientHeight };
        }, monitored.symbol));
      }
      const [half, full, none] = readings;
      check(half.lit === Math.round(half.full / 2) && full.lit === full.full && none.lit === 0 && full.full > 0,
        `${monitored.symbol} moves its meter: lit ${half.lit}, ${full.lit}, ${none.lit} of ${full.full} pixels ` +
        `at half, full and no reading`);
    }

    const errors = await tab.evaluate(() => window.harness.errors);
    check(errors.length === 0 && pageErrors.length === 0,
      `the pedal's script and the page throw nothing${errors.concat(pageErrors).map((e) => '\n      ' + e).join('')}`);

    // The shipped pictures: jacks at the far edges, a small thumbnail.
    const edges = await tab.evaluate(async (url) => {
      const image = new Image();
      await new Promise((resolve, reject) => { image.onload = resolve; image.onerror = reject; image.src = url; });
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const c = canvas.getContext('2d');
      c.drawImage(image, 0, 0);
      const column = (x) => {
        const d = c.getImageData(x, 0, 1, canvas.height).data;
        const rows = [];
        for (let y = 0; y < canvas.height; ++y) if (d[4 * y + 3] !== 0) rows.push(y);
        return rows;
      };
      const pedal = document.querySelector('#pedal > div').getBoundingClientRect();
      const jacks = (role) => Array.from(document.querySelectorAll(`[mod-role="${role}"]`)).map((e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left - pedal.left, right: r.right - pedal.left, top: r.top - pedal.top, bottom: r.bottom - pedal.top };
      });
      return { width: canvas.width, left: column(0), right: column(canvas.width - 1),
        inputs: jacks('input-audio-port'), outputs: jacks('output-audio-port') };
    }, '/resources/' + path.basename(gui.screenshot));
    const covered = (rows, jacks) => rows.length > 0 &&
      rows.every((y) => jacks.some((j) => y >= j.top && y < j.bottom)) &&
      jacks.every((j) => rows.some((y) => y >= j.top && y < j.bottom));
    check(covered(edges.left, edges.inputs) && edges.inputs.every((j) => j.left === 0),
      `the screenshot's left column holds the ${edges.inputs.length} input jacks and nothing else (${edges.left.length} opaque rows)`);
    check(covered(edges.right, edges.outputs) && edges.outputs.every((j) => j.right === edges.width),
      `the screenshot's right column holds the ${edges.outputs.length} output jacks and nothing else (${edges.right.length} opaque rows)`);
    const thumbnail = pngSize(gui.thumbnail);
    check(thumbnail.width <= 256 && thumbnail.height <= 64 && thumbnail.width > 0,
      `the thumbnail is ${thumbnail.width}x${thumbnail.height}, at most 256x64`);
    check(missing.length === 0, `every request found its file${missing.map((m) => '\n      missing: ' + m).join('')}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length) {
    console.error(`${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('the pedal face passes every check');
}

main().catch((e) => { console.error('pedal-test: ' + e.message); process.exit(1); });
