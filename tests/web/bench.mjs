// Figures of the web page in headless Chromium: the time from opening the
// page to its title, and the frame times of the snow spell with a full pool
// (the runner's bench line, from the page's test mode).
//
//   node bench.mjs SITE SCRIPTS    (from beside puppeteer-core's node_modules)
import {launch, openPage, serve} from './harness.mjs';

const [site, scripts] = process.argv.slice(2);
const served = await serve(site, {'/scripts/': scripts});
const browser = await launch();
try {
  for (let i = 0; i < 3; i++) {
    const page = await openPage(browser);
    const opened = Date.now();
    await page.goto(served.base);
    await page.waitForFunction(() => window.Module && Module.calledRun &&
        JSON.parse(Module.UTF8ToString(Module._zk_page_state())).func_state === 60,
        {polling: 10, timeout: 60000});
    console.log(`title ${Date.now() - opened} ms after opening the page`);
    await page.close();
  }
  // The snow spell starts on frame 255; 6,000 frames of it fill the pool
  // (2,909 bullets at its peak, as the runner counts them for this game).
  const page = await openPage(browser);
  await page.goto(`${served.base}?input=scripts/stage5.txt&seed=1&frames=6254&invincible=1&bench=1`);
  await page.waitForFunction(() => document.getElementById('result').textContent !== '',
                             {timeout: 600000});
  console.log(page.lines.filter((l) => l.startsWith('{"frames"')).join('\n'));
  await page.close();
} finally {
  await browser.close();
  served.server.close();
}
