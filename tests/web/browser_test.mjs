// The web page in headless Chromium: it loads cleanly and shows the title,
// keys drive its menus, and each spell's scripted game ends on the same
// hash as the desktop's runner.
//
//   node --test browser_test.mjs   with ZANVERK_SITE (build-web), ZANVERK_SIM
//   (the desktop's zanverk-sim, run from its build folder), ZANVERK_SCRIPTS
//   (tools/sim/scripts) and ZANVERK_WEB_OUT (where the screenshot goes).
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';

import {gameState, launch, openPage, serve} from './harness.mjs';

const site = process.env.ZANVERK_SITE || 'build-web';
const sim = process.env.ZANVERK_SIM || 'build/zanverk-sim';
const scripts = process.env.ZANVERK_SCRIPTS || 'tools/sim/scripts';
const out = process.env.ZANVERK_WEB_OUT || 'build-web-cache/web-test';

const STATE_TITLE = 60, STATE_SPELL_SELECT = 70, STATE_PLAY = 100;

let browser, served;
before(async () => {
  fs.mkdirSync(out, {recursive: true});
  served = await serve(site, {'/scripts/': scripts});
  browser = await launch();
});
after(async () => {
  await browser?.close();
  served?.server.close();
});

// Waits until the page's game reaches a state the predicate accepts.
async function waitForState(page, accept, what) {
  const deadline = Date.now() + 20000;
  let last;
  while (Date.now() < deadline) {
    last = await page.evaluate(() => window.Module && Module.calledRun ?
      JSON.parse(Module.UTF8ToString(Module._zk_page_state())) : null);
    if (last && accept(last)) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail(`${what}: the game stayed at ${JSON.stringify(last)}`);
}

// Pixels of the title's red text: red clearly above green and blue.
async function redTitlePixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(100, 80, 440, 120).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4)
      if (d[i] > 180 && d[i + 1] < 80 && d[i + 2] < 80) n++;
    return n;
  });
}

describe('the page', () => {
  test('loads without a console error and shows the red title', async () => {
    const page = await openPage(browser);
    const opened = Date.now();
    await page.goto(served.base);
    await waitForState(page, (s) => s.func_state === STATE_TITLE, 'the title');
    let red = 0;
    const deadline = Date.now() + 10000;
    while ((red = await redTitlePixels(page)) < 200 && Date.now() < deadline)
      await new Promise((r) => setTimeout(r, 50));
    console.log(`title shown ${Date.now() - opened} ms after opening the page`);
    assert.ok(red >= 200, `only ${red} red pixels where the title stands`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('keys move the title cursor and start a game', async () => {
    const page = await openPage(browser);
    await page.goto(served.base);
    await waitForState(page, (s) => s.func_state === STATE_TITLE, 'the title');
    const first = (await gameState(page)).cursor.title;
    await page.keyboard.press('ArrowDown');
    await waitForState(page, (s) => s.cursor.title === (first + 1) % 3, 'the cursor one down');
    await page.keyboard.press('ArrowUp');
    await waitForState(page, (s) => s.cursor.title === first, 'the cursor back up');
    await page.keyboard.press('KeyZ');
    await waitForState(page, (s) => s.func_state === STATE_SPELL_SELECT, 'the spell select');
    await page.keyboard.press('KeyZ');
    const play = await waitForState(page, (s) => s.func_state === STATE_PLAY, 'the play');
    // Arrows reach the game, not the page: nothing scrolls.
    await page.keyboard.down('ArrowLeft');
    await waitForState(page, (s) => s.frame >= play.frame + 120, 'two seconds of play');
    await page.keyboard.up('ArrowLeft');
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
    await page.screenshot({path: path.join(out, 'web-play.png')});
    // Escape ends the game, as on the desktop; the page offers another.
    await page.keyboard.press('Escape');
    await page.waitForSelector('#end:not([hidden])', {timeout: 5000});
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    await waitForState(page, (s) => s.func_state === STATE_TITLE, 'the title again');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('says in words when it cannot run', async () => {
    const cases = [
      ['no WebAssembly', async (page) => page.evaluateOnNewDocument(() => {
        delete window.WebAssembly;
      }), /cannot run WebAssembly/],
      ['a data file missing', async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (r) => r.url().endsWith('/dat/se/k_idou.wav') ? r.respond({status: 404})
                                                                         : r.continue());
      }, /data could not be loaded \(dat\/se\/k_idou.wav: HTTP 404\)/],
      ['the program missing', async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (r) => r.url().endsWith('/zanverk.wasm') ? r.respond({status: 404})
                                                                     : r.continue());
      }, /could not run in this browser/],
    ];
    for (const [what, breakIt, says] of cases) {
      const page = await openPage(browser);
      await breakIt(page);
      await page.goto(served.base);
      await page.waitForSelector('#message:not([hidden])', {timeout: 10000});
      assert.match(await page.$eval('#message', (e) => e.textContent), says, what);
      await page.close();
    }
  });
});

describe('the same game as the desktop', () => {
  for (let spell = 1; spell <= 9; spell++) {
    test(`stage${spell}: 1,500 scripted frames end on the runner's hash`, async () => {
      const script = path.resolve(scripts, `stage${spell}.txt`);
      const seed = 1000 + spell;
      const desktop = spawnSync(path.resolve(sim),
        ['--input', script, '--seed', String(seed), '--frames', '1500', '--dump', '-'],
        {cwd: path.dirname(path.resolve(sim)), encoding: 'utf8', maxBuffer: 1 << 30});
      assert.equal(desktop.status, 0, desktop.stderr);
      const expected = desktop.stderr.trim().split('\n').pop();
      const page = await openPage(browser);
      await page.goto(`${served.base}?input=scripts/stage${spell}.txt&seed=${seed}&frames=1500`);
      await page.waitForFunction(() => document.getElementById('result').textContent !== '',
                                 {timeout: 120000});
      const shown = await page.$eval('#result', (e) => e.textContent);
      assert.equal(shown, expected);
      assert.ok(page.lines.includes(expected), 'the closing line is on the console too');
      // The page's state is the runner's dump line of the last frame.
      assert.equal(await page.evaluate(() => Module.UTF8ToString(Module._zk_page_state())),
                   desktop.stdout.trim().split('\n').pop());
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
