// The published page of a long session in headless chromium: how long until
// it is ready to use, and what following the recording costs per time update.
//
//   node bench/publish_page.js FOLDER   (run by bench/publish.sh)
'use strict';
const path = require('node:path');
const puppeteer = require(path.join(__dirname, '../tests/publish/node_modules/puppeteer-core'));

const folder = process.argv[2];
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

(async () => {
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--mute-audio'],
  });
  const loads = [], clicks = [];
  let page;
  for (let run = 0; run < 5; ++run) {
    page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 700 });
    await page.goto('file://' + folder + '/index.html', { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('html[data-pronta]');
    // Ready: the page's script has read every word, and the next frame is drawn.
    const ready = await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0))));
    loads.push(ready);
    // Usable: a click on a word two hours in seeks there.
    const click = await page.evaluate(() => new Promise((done) => {
      const media = document.getElementById('media');
      const words = document.querySelectorAll('[data-m]');
      const word = words[Math.floor(words.length * 2 / 3)];
      const t0 = performance.now();
      media.addEventListener('seeking', () => done(performance.now() - t0), { once: true });
      word.scrollIntoView();
      word.click();
    }));
    clicks.push(click);
    if (run < 4) await page.close();
  }
  const counts = await page.evaluate(() => ({
    words: document.querySelectorAll('[data-m]').length,
    rows: new Set(Array.from(document.querySelectorAll('.riga'), (r) => r.dataset.riga)).size,
  }));
  await page.evaluate(() => document.getElementById('media').pause());
  // Following: update() as a playing recording calls it, 4 times a second
  // through the whole session (every word and row changes, and the row heard
  // is kept in view: the media element is made to say it plays), then random
  // jumps.
  const follow = await page.evaluate(() => {
    const p = window.verbaluxPagina;
    const media = document.getElementById('media');
    Object.defineProperty(media, 'paused', { get: () => false });
    const end = p.words.length ? +p.words[p.words.length - 1].dataset.m / 1000 + 5 : 0;
    const times = [];
    for (let t = 0; t < end; t += 0.25) {
      const t0 = performance.now();
      p.update(t);
      times.push(performance.now() - t0);
    }
    const jumps = [];
    for (let k = 0; k < 2000; ++k) {
      const t = Math.random() * end;
      const t0 = performance.now();
      p.update(t);
      jumps.push(performance.now() - t0);
    }
    const sum = times.reduce((a, b) => a + b, 0);
    const sorted = times.slice().sort((a, b) => a - b);
    return {
      slow: times.filter((x) => x > 1).length,
      scrolled: window.scrollY,
      calls: times.length, mean: sum / times.length, p99: sorted[Math.floor(sorted.length * 0.99)],
      max: sorted[sorted.length - 1],
      jumpMean: jumps.reduce((a, b) => a + b, 0) / jumps.length,
      jumpMax: Math.max.apply(null, jumps),
      seconds: end, duration: media.duration,
    };
  });
  const search = await page.evaluate(() => {
    const box = document.getElementById('cerca-testo');
    box.value = 'favorevoli voto';
    const t0 = performance.now();
    document.getElementById('cerca').requestSubmit();
    return performance.now() - t0;
  });
  await browser.close();
  const f = (x) => x.toFixed(3);
  console.log(`session: ${counts.rows} rows, ${counts.words} words, ` +
    `${(follow.seconds / 3600).toFixed(2)} h of text, recording ${(follow.duration / 3600).toFixed(2)} h`);
  console.log(`ready (navigation to first frame after the script), 5 loads: median ${median(loads).toFixed(0)} ms, ` +
    `max ${Math.max(...loads).toFixed(0)} ms  (target <= 1000 ms)`);
  console.log(`click on a word 2 h in to its seek: median ${median(clicks).toFixed(1)} ms`);
  console.log(`time update while playing (${follow.calls} updates, 4/s): mean ${f(follow.mean)} ms, ` +
    `p99 ${f(follow.p99)} ms, max ${f(follow.max)} ms, over 1 ms: ${follow.slow}  (target <= 1 ms)`);
  console.log(`time update after a random jump (2000): mean ${f(follow.jumpMean)} ms, max ${f(follow.jumpMax)} ms`);
  console.log(`first search (builds its index): ${search.toFixed(1)} ms`);
})();
