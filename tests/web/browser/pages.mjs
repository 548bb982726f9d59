// SPDX-License-Identifier: MIT
// The archive's pages in the system's Chromium, as a user opens them: the list of loggers, a
// logger's chart (every mark of a sample outside its limits counted and measured against the
// axes' own ticks, in SVG coordinates), the same in French, and a screenshot of each page.
//   node pages.mjs URL EXPECTED.json SCREENSHOT_FOLDER
// EXPECTED: {"description": ..., "loggers": N, "temperature": [[time, value]...], "humidity": [...]}
// Exit status 0 when every check holds; each failed check is one line on stderr.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';

const [url, expectedFile, shots] = process.argv.slice(2);
const expected = JSON.parse(fs.readFileSync(expectedFile, 'utf8'));
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

// The browser the user has: QM471_CHROMIUM, or chromium on PATH.
function findChromium() {
  if (process.env.QM471_CHROMIUM) return process.env.QM471_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return null;
}

// What the page's chart shows, read from its SVG: ticks by their labels and places, marks by place.
function readChart() {
  const svg = document.querySelector('svg.chart');
  const ticks = (kind, attribute) => [...svg.querySelectorAll(`g.${kind}-ticks g.tick`)].map((tick) => ({
    at: Number(tick.querySelector('line').getAttribute(attribute)),
    label: [...tick.querySelectorAll('text, tspan')].filter((t) => t.children.length === 0).map((t) => t.textContent),
  }));
  const drawn = (element) => { const box = element.getBBox(); return box.width > 0 && box.height > 0; };
  return {
    time: ticks('time', 'x1'),
    temperature: ticks('temperature', 'y1'),
    humidity: ticks('humidity', 'y1'),
    temperatureMarks: [...svg.querySelectorAll('g.temperature-marks circle')].map((c) => ({
      x: Number(c.getAttribute('cx')), y: Number(c.getAttribute('cy')), drawn: drawn(c) })),
    humidityMarks: [...svg.querySelectorAll('g.humidity-marks path')].map((p) => {
      const [, x, y] = p.getAttribute('transform').match(/translate\(([-0-9.]+) ([-0-9.]+)\)/);
      return { x: Number(x), y: Number(y), drawn: drawn(p) };
    }),
  };
}

// A time label's lines ("2026-06-01", "10:00") as seconds since 1970, the page's clock being UTC here.
const labelTime = (label) => Date.parse(`${label[0]}T${label[1] || '00:00'}:00Z`) / 1000;
const labelValue = (label) => Number(label[0].replace(',', '.'));
const between = (ticks, value, read) => {
  const first = ticks[0], last = ticks[ticks.length - 1];
  return first.at + (value - read(first.label)) * (last.at - first.at) / (read(last.label) - read(first.label));
};

function checkMarks(name, marks, wanted, chart, valueTicks) {
  check(marks.length === wanted.length, `${name}: ${marks.length} marks, ${wanted.length} samples outside the limits`);
  marks.forEach((mark, i) => {
    if (!wanted[i]) return;
    const [time, value] = wanted[i];
    const x = between(chart.time, time, labelTime), y = between(valueTicks, value, labelValue);
    check(Math.abs(mark.x - x) <= 1 && Math.abs(mark.y - y) <= 1,
      `${name} mark ${i} at (${mark.x}, ${mark.y}), its sample at (${x.toFixed(2)}, ${y.toFixed(2)})`);
    check(mark.drawn, `${name} mark ${i} is not drawn`);
  });
}

const executablePath = findChromium();
if (!executablePath) { console.error('no chromium on PATH'); process.exit(77); }
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
try {
  for (const [locale, language, excursions] of [['en-GB', 'en', 'Excursions'], ['fr-FR', 'fr', 'Dépassements']]) {
    const context = await browser.newContext({ locale, timezoneId: 'UTC', viewport: { width: 1100, height: 900 } });
    const page = await context.newPage();
    const list = await page.goto(`${url}/`);
    check(list.status() === 200, `${language}: the list answered ${list.status()}`);
    check(await page.getAttribute('html', 'lang') === language, `${language}: the list is not in ${language}`);
    const rows = page.locator('#loggers tbody tr');
    check(await rows.count() === expected.loggers, `${language}: ${await rows.count()} loggers listed`);
    const name = await rows.first().locator('a').textContent();
    check(name === expected.description, `${language}: the logger is shown as ${JSON.stringify(name)}`);
    check(await page.locator('b').count() === 0, `${language}: the description became markup`);
    await page.screenshot({ path: path.join(shots, `list-${language}.png`), fullPage: true });

    await rows.first().locator('a').click();
    await page.waitForSelector('svg.chart');
    check(new URL(page.url()).pathname === '/logger/1', `${language}: the link led to ${page.url()}`);
    check(await page.getAttribute('html', 'lang') === language, `${language}: the logger's page is not in ${language}`);
    check(await page.locator(`h2:text-is("${excursions}")`).count() === 1, `${language}: no "${excursions}" heading`);
    const chart = await page.evaluate(readChart);
    check(chart.time.length >= 2 && chart.temperature.length >= 2 && chart.humidity.length >= 2,
      `${language}: the axes have too few ticks`);
    checkMarks(`${language} temperature`, chart.temperatureMarks, expected.temperature, chart, chart.temperature);
    checkMarks(`${language} humidity`, chart.humidityMarks, expected.humidity, chart, chart.humidity);
    await page.screenshot({ path: path.join(shots, `logger-${language}.png`), fullPage: true });
    await context.close();
  }
} finally {
  await browser.close();
}
for (const failure of failures) console.error(failure);
process.exit(failures.length ? 1 : 0);
