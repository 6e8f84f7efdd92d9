// What the page's tests and benchmark share: a static server for the built
// page on 127.0.0.1 (a free port), and Debian's Chromium, headless, driven
// through puppeteer-core.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.wav': 'audio/wav',
  '.mp3': 'audio/mpeg',
  '.ttf': 'font/ttf',
};

// Serves `site` at /, and each extra folder at its own prefix.
export function serve(site, extra = {}) {
  const roots = [['/', path.resolve(site)]];
  for (const [prefix, dir] of Object.entries(extra)) roots.unshift([prefix, path.resolve(dir)]);
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    for (const [prefix, dir] of roots) {
      if (!url.startsWith(prefix)) continue;
      let file = path.join(dir, url.slice(prefix.length));
      if (!file.startsWith(dir)) break;
      if (url.endsWith('/')) file = path.join(file, 'index.html');
      fs.readFile(file, (err, data) => {
        if (err) {
          res.writeHead(404);
          res.end('not found');
          return;
        }
        res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
        res.end(data);
      });
      return;
    }
    res.writeHead(404);
    res.end('not found');
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({server, base: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

export function chromiumPath() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && fs.existsSync(p)) return p;
  }
  throw new Error('no Chromium found (apt-get install chromium, or set CHROMIUM)');
}

export async function launch() {
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--mute-audio', '--disable-gpu', '--no-first-run',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
           '--disable-backgrounding-occluded-windows'],
  });
}

// A page that records its console errors and uncaught exceptions.
export async function openPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 640});
  page.errors = [];
  page.lines = [];
  page.on('console', (m) => {
    page.lines.push(m.text());
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

// Where the game stands (the page's state hook).
export async function gameState(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._zk_page_state())));
}
