// The web player's last frame of a cast, held against the screen the cast
// ends on in a terminal. Run by web_player_test.sh as
//
//   node web_player.js PLAYER_DIR CHROMIUM CAST EXPECTED
//
// PLAYER_DIR holds asciinema-player's bundle, EXPECTED is `tmux capture-pane
// -p -e` of the cast played by `asciinema cat` into a pane of the cast's
// size. The player (in headless Chromium, driven by puppeteer-core) seeks to
// the cast's end; its text rows give each cell's character and foreground,
// and its canvas, which holds the backgrounds and the block glyphs such as
// "■", gives each cell's colour at its centre. Every cell is held against
// the terminal's: the same character, and the theme's colour for the
// terminal's colour index (the header's fg and bg for the defaults). On
// success prints the theme's 16 colours as the page drew them, index by
// index; exits 1 with the cells that differ, 77 where Chromium does not
// start.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core'); // found through NODE_PATH

const [playerDir, chromium, castPath, expectedPath] = process.argv.slice(2);
const cast = fs.readFileSync(castPath, 'utf8');
const header = JSON.parse(cast.slice(0, cast.indexOf('\n')));

function fail(message) {
  console.error(`web_player.js: ${message}`);
  process.exit(1);
}

const theme = header.theme;
if (!theme || !theme.palette) fail('the cast header holds no theme');
const palette = theme.palette.split(':').map((c) => c.toLowerCase());
if (palette.length !== 16) fail(`the theme holds ${palette.length} colours, not 16`);
if (new Set(palette).size !== 16) fail(`two of the theme's colours are alike: ${theme.palette}`);

function hex(rgb) {
  return '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join('');
}

// The terminal's screen: a cell a character with its foreground and
// background as colour indices (-1 the default), from SGR codes as tmux
// writes them.
function parseCapture(text, columns, rows) {
  const lines = text.split('\n');
  const screen = [];
  let fg = -1;
  let bg = -1;
  for (let y = 0; y < rows; ++y) {
    const row = [];
    const line = lines[y] || '';
    for (let i = 0; i < line.length; ) {
      const sgr = /^\x1b\[([0-9;]*)m/.exec(line.slice(i));
      if (sgr) {
        const p = sgr[1] === '' ? [0] : sgr[1].split(';').map(Number);
        for (let k = 0; k < p.length; ++k) {
          const n = p[k];
          if (n === 0) [fg, bg] = [-1, -1];
          else if (n >= 30 && n <= 37) fg = n - 30;
          else if (n >= 90 && n <= 97) fg = n - 90 + 8;
          else if (n === 39) fg = -1;
          else if (n >= 40 && n <= 47) bg = n - 40;
          else if (n >= 100 && n <= 107) bg = n - 100 + 8;
          else if (n === 49) bg = -1;
          else if ((n === 38 || n === 48) && p[k + 1] === 5) {
            if (n === 38) fg = p[k + 2];
            else bg = p[k + 2];
            k += 2;
          } else if (n === 38 || n === 48) fail(`a colour the theme cannot hold: ${sgr[0]}`);
        }
        i += sgr[0].length;
        continue;
      }
      const ch = String.fromCodePoint(line.codePointAt(i));
      i += ch.length;
      row.push({ ch, fg, bg });
    }
    while (row.length < columns) row.push({ ch: ' ', fg, bg });
    screen.push(row);
  }
  return screen;
}

function colour(index, fallback) {
  return index < 0 ? fallback.toLowerCase() : palette[index];
}

(async () => {
  const columns = header.width;
  const rows = header.height;
  const expected = parseCapture(fs.readFileSync(expectedPath, 'utf8'), columns, rows);

  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  // Chromium refuses to start as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  } catch (e) {
    // No browser to be had here (its sandbox refused, a library missing):
    // the test is skipped with the reason.
    console.error(`Chromium did not start: ${String(e.message).split('\n')[0]}`);
    process.exit(77);
  }
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto('file://' + path.join(playerDir, 'player.html'));
    const frame = await page.evaluate(
      async (cast, columns, rows) => {
        const player = AsciinemaPlayer.create({ data: cast }, document.getElementById('player'), {
          preload: true,
        });
        await player.seek('100%');
        // The frame is drawn at the next animation frames.
        for (let i = 0; i < 3; ++i) await new Promise((r) => requestAnimationFrame(r));
        const text = document.querySelector('pre.ap-term-text');
        const canvas = document.querySelector('.ap-term canvas');
        const box = text.getBoundingClientRect();
        const area = canvas.getBoundingClientRect();
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const parseRgb = (s) => s.match(/\d+/g).slice(0, 3).map(Number);
        const cells = [];
        const lines = text.querySelectorAll('.ap-row');
        for (let y = 0; y < rows; ++y) {
          const row = [];
          for (let x = 0; x < columns; ++x) row.push({ ch: ' ', fg: null });
          for (const span of lines[y] ? lines[y].children : []) {
            const offset = Number(span.style.getPropertyValue('--offset'));
            const fg = parseRgb(getComputedStyle(span).color);
            [...span.textContent].forEach((ch, i) => {
              if (offset + i < columns) row[offset + i] = { ch, fg };
            });
          }
          // The cell's centre on the page, then on the canvas, which covers
          // the text and its margin at a scale of its own.
          const cy = Math.floor(
            ((box.top + ((y + 0.5) * box.height) / rows - area.top) * canvas.height) / area.height,
          );
          for (let x = 0; x < columns; ++x) {
            const cx = Math.floor(
              ((box.left + ((x + 0.5) * box.width) / columns - area.left) * canvas.width) / area.width,
            );
            const i = (cy * canvas.width + cx) * 4;
            row[x].centre = [pixels[i], pixels[i + 1], pixels[i + 2]];
          }
          cells.push(row);
        }
        return cells;
      },
      cast,
      columns,
      rows,
    );
    if (errors.length) fail(`the page reported: ${errors.join('; ')}`);

    // The player draws its cursor where the cast leaves it; that cell's
    // centre is the cursor's colour, not the background.
    const cursor = (process.env.DEVUVA_CURSOR || '').split(',').map(Number);
    const bad = [];
    const seen = new Map();
    const at = (x, y) => `${x + 1},${y + 1}`;
    for (let y = 0; y < rows; ++y) {
      for (let x = 0; x < columns; ++x) {
        const want = expected[y][x];
        const got = frame[y][x];
        const fg = colour(want.fg, theme.fg);
        const bg = colour(want.bg, theme.bg);
        const centre = hex(got.centre);
        if (want.ch !== ' ' && got.ch === ' ') {
          // A glyph the player draws on its canvas.
          if (centre !== fg) bad.push(`${at(x, y)} "${want.ch}" drawn in ${centre}, not ${fg}`);
          if (want.fg >= 0) seen.set(want.fg, centre);
          continue;
        }
        if (got.ch !== want.ch) bad.push(`${at(x, y)} "${got.ch}", not "${want.ch}"`);
        if (want.ch !== ' ') {
          if (hex(got.fg) !== fg) bad.push(`${at(x, y)} "${want.ch}" in ${hex(got.fg)}, not ${fg}`);
          if (want.fg >= 0) seen.set(want.fg, hex(got.fg));
        }
        const onCursor = x === cursor[0] && y === cursor[1];
        if (!onCursor && centre !== bg) bad.push(`${at(x, y)} on ${centre}, not ${bg}`);
        if (!onCursor && want.bg >= 0) seen.set(want.bg, centre);
      }
    }
    if (bad.length) fail(`${bad.length} cells differ from the terminal's:\n  ${bad.slice(0, 20).join('\n  ')}`);
    const drawn = [...seen.entries()].sort((a, b) => a[0] - b[0]);
    const distinct = new Set(drawn.map((e) => e[1]));
    if (distinct.size !== drawn.length) fail(`colours drawn alike: ${drawn.map((e) => e.join('=')).join(' ')}`);
    console.log(drawn.map(([index, rgb]) => `${index}=${rgb}`).join(' '));
  } finally {
    await browser.close();
  }
})().catch((e) => fail(e.stack || String(e)));
