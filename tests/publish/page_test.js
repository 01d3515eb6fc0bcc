// The published page in a real browser: the demo meeting made by
// scripts/demo.sh, synchronised and published by the built verbalux-files,
// opened from disk in Debian's chromium (headless, over the DevTools
// protocol). And the tool's refusals: nothing half-written, exit status 1.
//
//   node page_test.js   (VERBALUX_FILES_TOOL, VERBALUX_SOURCE_DIR, WORK_DIR set by ctest)
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  console.error('puppeteer-core is missing in tests/publish/node_modules: run scripts/deps.sh');
  process.exit(1);
}
const CHROMIUM = '/usr/bin/chromium';
if (!fs.existsSync(CHROMIUM)) {
  console.error(CHROMIUM + ' is missing: run scripts/deps.sh');
  process.exit(1);
}

const tool = process.env.VERBALUX_FILES_TOOL;
const source = process.env.VERBALUX_SOURCE_DIR;
const work = process.env.WORK_DIR || fs.mkdtempSync('/tmp/publish-test-');
const build = path.dirname(path.dirname(tool));
const demo = path.join(work, 'demo');
const shots = path.join(work, 'screens');

function publish(args) {
  return spawnSync(tool, ['publish', ...args], { encoding: 'utf8', timeout: 300000 });
}

// The demo meeting, synchronised by the automatic synchronisation.
function makeDemo() {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(shots, { recursive: true });
  execFileSync('bash', [path.join(source, 'scripts/demo.sh'), build, demo], { stdio: 'inherit' });
  execFileSync(tool, ['align', path.join(demo, 'seduta.mp3')], { stdio: 'inherit' });
}

async function openPage(url, requests) {
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (requests) page.on('request', (r) => requests.push(r.url()));
  await page.goto(url);
  await page.waitForSelector('html[data-pronta]');
  await page.waitForFunction(() => document.getElementById('media').readyState >= 1);
  return { browser, page, errors };
}

// The time a click on the selector's element sets (the first seek after it).
async function seekOf(page, action) {
  await page.evaluate(() => {
    const media = document.getElementById('media');
    window.seekTo = null;
    media.addEventListener('seeking', () => { window.seekTo = media.currentTime; }, { once: true });
  });
  await action();
  await page.waitForFunction(() => window.seekTo !== null);
  return page.evaluate(() => window.seekTo);
}

async function pause(page) {
  await page.evaluate(() => new Promise((done) => {
    const media = document.getElementById('media');
    if (media.paused) return done();
    media.addEventListener('pause', () => setTimeout(done, 50), { once: true });
    media.pause();
  }));
}

test('the published demo plays, follows, searches and links', async (t) => {
  makeDemo();
  const folder = path.join(work, 'pagina');
  const r = publish([path.join(demo, 'seduta.mp3'), '-o', folder]);
  assert.strictEqual(r.status, 0, r.stderr);
  assert.match(r.stdout, /Pubblicata in .*: 29 righe, \d+ parole/);
  assert.deepStrictEqual(fs.readdirSync(folder).sort(),
    ['index.html', 'seduta.mp3', 'trascrizione.css', 'trascrizione.js']);
  const requests = [];
  const { browser, page, errors } = await openPage('file://' + folder + '/index.html', requests);
  try {
    const title = await page.$eval('h1', (e) => e.textContent);
    assert.strictEqual(title, 'Consiglio Comunale - Seduta del 12 dicembre');
    const speakers = await page.$$eval('p.oratore', (l) => l.map((e) => e.textContent));
    assert.deepStrictEqual(speakers.slice(0, 3), ['Presidente', 'Assessora Bianchi', 'Presidente']);
    // Every word inside a row carries its times.
    const untimed = await page.$$eval('.riga', (rows) => rows.filter((row) =>
      row.textContent.trim() && !row.querySelector('[data-m][data-d]')).length);
    assert.strictEqual(untimed, 0);

    await t.test('a click on a word plays from it', async () => {
      const word = (await page.$$('[data-m]'))[40];
      const m = await word.evaluate((e) => +e.dataset.m / 1000);
      const at = await seekOf(page, () => word.click());
      assert.ok(Math.abs(at - m) <= 0.05, `seek to ${at}, word at ${m}`);
      await page.waitForFunction(() => !document.getElementById('media').paused);
      await pause(page);
    });

    await t.test('playing from a row highlights the word heard', async () => {
      const first = await page.$('.riga[data-riga="5"] [data-m]');
      const from = await first.evaluate((e) => +e.dataset.m / 1000);
      await first.click();
      await new Promise((done) => setTimeout(done, 2000));
      await page.screenshot({ path: path.join(shots, 'playing.png') });
      await pause(page);
      const state = await page.evaluate(() => {
        const word = document.querySelector('[data-m].attiva');
        const row = document.querySelector('.riga.in-ascolto');
        return {
          t: document.getElementById('media').currentTime,
          m: word && +word.dataset.m / 1000,
          d: word && +word.dataset.d / 1000,
          inRow: !!(word && row && row.contains(word)),
        };
      });
      assert.ok(state.t - from > 1.5, `played ${state.t - from} s`);
      assert.ok(state.m !== null, 'no word highlighted at ' + state.t);
      assert.ok(state.m <= state.t && state.t < state.m + state.d,
        `word ${state.m}+${state.d} does not hold ${state.t}`);
      assert.ok(state.inRow, 'the highlighted word is not in the highlighted row');
    });

    await t.test('the row heard is kept in view until the reader scrolls away', async () => {
      const inView = () => page.evaluate(() => {
        const row = document.querySelector('.riga.in-ascolto');
        if (!row) return false;
        const box = row.getBoundingClientRect();
        return box.top >= document.querySelector('.lettore').getBoundingClientRect().bottom &&
          box.bottom <= window.innerHeight;
      });
      await page.evaluate(() => {
        window.scrollTo(0, 0);
        const media = document.getElementById('media');
        media.currentTime = 150;
        return media.play();
      });
      await page.waitForFunction(() => window.scrollY > 0, { timeout: 5000 });
      await new Promise((done) => setTimeout(done, 300));
      assert.ok(await inView(), 'the row heard is not in view');
      // The reader scrolls back to the top: the page stays there.
      await page.mouse.move(500, 500);
      await page.mouse.wheel({ deltaY: -100000 });
      await page.waitForFunction(() => window.scrollY === 0);
      const row = await page.$eval('.riga.in-ascolto', (e) => e.dataset.riga);
      await page.waitForFunction((r) => {
        const now = document.querySelector('.riga.in-ascolto');
        return now && now.dataset.riga !== r;
      }, { timeout: 15000 }, row);
      assert.strictEqual(await page.evaluate(() => window.scrollY), 0);
      assert.strictEqual(await page.$eval('#segui', (e) => e.hidden), false);
      await page.click('#segui');
      await new Promise((done) => setTimeout(done, 300));
      assert.ok(await inView(), '"Torna al punto in ascolto" did not bring the row back');
      await pause(page);
    });

    await t.test('the search finds a word and seeks to it', async () => {
      const target = await page.$$eval('[data-m]', (l) =>
        l.filter((e) => /^caldaie/.test(e.textContent)).map((e) => +e.dataset.m / 1000));
      assert.strictEqual(target.length, 1);
      await page.click('#cerca-testo');
      await page.keyboard.type('Caldaie');
      const at = await seekOf(page, () => page.keyboard.press('Enter'));
      assert.ok(Math.abs(at - target[0]) <= 0.05, `seek to ${at}, word at ${target[0]}`);
      const found = await page.$$eval('.trovata', (l) => l.map((e) => e.textContent));
      assert.deepStrictEqual(found, ['caldaie']);
      assert.match(await page.$eval('#stato', (e) => e.textContent), /1 di 1/);
      await page.screenshot({ path: path.join(shots, 'search.png') });
      // Enter again: the next place the words are found, later on.
      await page.click('#cerca-testo', { clickCount: 3 });
      await page.keyboard.type('presidente');
      const first = await seekOf(page, () => page.keyboard.press('Enter'));
      const status = await page.$eval('#stato', (e) => e.textContent);
      const m = /1 di (\d+)/.exec(status);
      assert.ok(m && +m[1] >= 2, status);
      const second = await seekOf(page, () => page.keyboard.press('Enter'));
      assert.match(await page.$eval('#stato', (e) => e.textContent), new RegExp('2 di ' + m[1]));
      assert.ok(second > first, `${second} after ${first}`);
    });

    await t.test('keyboard only: arrows move between words, Enter plays', async () => {
      // From the top of the page, Tab reaches the text at one word, and the
      // next Tab leaves it.
      await page.focus('.salta');
      let tabs = 0;
      while (tabs < 20 && !(await page.evaluate(() => 'm' in document.activeElement.dataset))) {
        await page.keyboard.press('Tab');
        ++tabs;
      }
      assert.ok(tabs < 20, 'Tab never reaches the text');
      await page.keyboard.press('Tab');
      assert.strictEqual(await page.evaluate(() =>
        document.getElementById('trascrizione').contains(document.activeElement)), false);
      await page.focus('[data-m][tabindex="0"]');
      const start = await page.evaluate(() => document.activeElement.textContent);
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowDown');
      const focused = await page.evaluate(() => ({
        m: +document.activeElement.dataset.m / 1000,
        role: document.activeElement.getAttribute('role'),
        label: document.activeElement.getAttribute('aria-label'),
        tabbable: document.querySelectorAll('#trascrizione [tabindex="0"]').length,
      }));
      assert.strictEqual(focused.role, 'button');
      assert.match(focused.label, /ascolta da \d+:\d\d/);
      assert.strictEqual(focused.tabbable, 1);
      const at = await seekOf(page, () => page.keyboard.press('Enter'));
      assert.ok(Math.abs(at - focused.m) <= 0.05, `from "${start}": seek ${at}, word ${focused.m}`);
      await pause(page);
    });

    await t.test('"Link a questo momento" gives the moment and a chosen passage', async () => {
      await page.evaluate(() => { document.getElementById('media').currentTime = 83.4; });
      await page.click('#link');
      assert.match(await page.$eval('#link-testo', (e) => e.value), /index\.html#t=1:23\.4$/);
      const chosen = await page.evaluate(() => {
        const words = document.querySelectorAll('[data-m]');
        const range = document.createRange();
        range.setStart(words[10].firstChild, 1);
        range.setEnd(words[14].firstChild, 2);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        return [+words[10].dataset.m, +words[14].dataset.m + +words[14].dataset.d];
      });
      await page.click('#link');
      const link = await page.$eval('#link-testo', (e) => e.value);
      const m = /#t=(\d+):(\d+(?:\.\d)?),(\d+):(\d+(?:\.\d)?)$/.exec(link);
      assert.ok(m, link);
      assert.ok(Math.abs(+m[1] * 60 + +m[2] - chosen[0] / 1000) <= 0.05, link);
      assert.ok(Math.abs(+m[3] * 60 + +m[4] - chosen[1] / 1000) <= 0.05, link);
    });

    await t.test('the print style leaves the player out', async () => {
      await page.emulateMediaType('print');
      const shown = await page.evaluate(() => ['media', 'cerca', 'link', 'trascrizione'].map(
        (id) => document.getElementById(id).getClientRects().length > 0));
      assert.deepStrictEqual(shown, [false, false, false, true]);
      await page.emulateMediaType('screen');
    });

    const outside = requests.filter((u) => !u.startsWith('data:') &&
      !u.startsWith('file://' + folder + '/'));
    assert.deepStrictEqual(outside, [], 'requests outside the folder');
    assert.deepStrictEqual(errors, []);
  } finally {
    await browser.close();
  }

  await t.test('a link #t=1:23 opens the page at 83 s', async () => {
    const opened = await openPage('file://' + folder + '/index.html#t=1:23');
    try {
      const at = await opened.page.evaluate(() => document.getElementById('media').currentTime);
      assert.ok(Math.abs(at - 83) <= 0.05, `at ${at}`);
      const passage = await openPage('file://' + folder + '/index.html#t=1:23,1:30');
      try {
        const marked = await passage.page.$$eval('.passo', (l) => l.map((e) => +e.dataset.m));
        assert.ok(marked.length > 5 && marked.every((m) => m >= 83000 && m < 90000), marked);
      } finally {
        await passage.browser.close();
      }
    } finally {
      await opened.browser.close();
    }
  });

  await t.test('--link leaves the recording where it is, linked relatively', async () => {
    const linked = path.join(work, 'altrove', 'pagina');
    const l = publish([path.join(demo, 'seduta.mp3'), '-o', linked, '--link']);
    assert.strictEqual(l.status, 0, l.stderr);
    assert.ok(!fs.existsSync(path.join(linked, 'seduta.mp3')));
    const opened = await openPage('file://' + linked + '/index.html');
    try {
      const src = await opened.page.$eval('#media', (e) => e.getAttribute('src'));
      assert.strictEqual(src, '../../demo/seduta.mp3');
    } finally {
      await opened.browser.close();
    }
  });
});

test('bad input: a clear message, exit status 1, nothing written', async (t) => {
  const bad = path.join(work, 'cattivi');
  fs.rmSync(bad, { recursive: true, force: true });
  fs.mkdirSync(bad, { recursive: true });
  for (const f of ['seduta.mp3', 'seduta.doc', 'seduta.saw']) fs.copyFileSync(path.join(demo, f), path.join(bad, f));
  const refused = (args, message) => {
    const before = fs.readdirSync(bad).sort();
    const r = publish(args);
    assert.strictEqual(r.status, 1, r.stdout + r.stderr);
    assert.match(r.stderr, message);
    assert.deepStrictEqual(fs.readdirSync(bad).sort(), before, 'something was written');
  };
  const recording = path.join(bad, 'seduta.mp3');
  const out = path.join(bad, 'pagina');

  await t.test('no rows yet', () => {
    fs.renameSync(path.join(bad, 'seduta.saw'), path.join(work, 'seduta.saw'));
    try {
      refused([recording, '-o', out], /nessuna riga sincronizzata/);
      fs.writeFileSync(path.join(bad, 'seduta.saw'), '');
      refused([recording, '-o', out], /nessuna riga sincronizzata/);
    } finally {
      fs.renameSync(path.join(work, 'seduta.saw'), path.join(bad, 'seduta.saw'));
    }
  });
  await t.test('a damaged sync file', () => {
    const good = fs.readFileSync(path.join(bad, 'seduta.saw'));
    try {
      fs.writeFileSync(path.join(bad, 'seduta.saw'), Buffer.concat([good, Buffer.from('rotto\r\n')]));
      refused([recording, '-o', out], /danneggiato \(riga 30\)/);
    } finally {
      fs.writeFileSync(path.join(bad, 'seduta.saw'), good);
    }
  });
  await t.test('a recording that cannot be read', () => {
    const good = fs.readFileSync(recording);
    try {
      fs.writeFileSync(recording, Buffer.alloc(50000, 7));
      refused([recording, '-o', out], /La registrazione ".*seduta\.mp3" non si legge/);
    } finally {
      fs.writeFileSync(recording, good);
    }
  });
  await t.test('a folder that cannot be written', () => {
    refused([recording, '-o', path.join(bad, 'seduta.doc', 'pagina')], /Impossibile creare la cartella/);
    fs.mkdirSync(path.join(bad, 'altro'));
    fs.writeFileSync(path.join(bad, 'altro', 'mio.txt'), 'mio');
    refused([recording, '-o', path.join(bad, 'altro')], /esiste già e contiene altri file/);
    assert.strictEqual(fs.readFileSync(path.join(bad, 'altro', 'mio.txt'), 'utf8'), 'mio');
  });
  await t.test('an earlier publication is replaced whole', () => {
    const again = path.join(work, 'pagina');
    fs.writeFileSync(path.join(again, 'vecchio.txt'), 'x');
    const r = publish([path.join(demo, 'seduta.mp3'), '-o', again]);
    assert.strictEqual(r.status, 0, r.stderr);
    assert.ok(!fs.existsSync(path.join(again, 'vecchio.txt')));
    assert.deepStrictEqual(fs.readdirSync(work).filter((n) => n.startsWith('.pagina')), []);
  });
});
