// Draws every frame of an asciicast as asciinema-player shows it, in
// headless Chromium: tools/cast_picture.sh runs it as
//
//   node tools/cast_frames.js CHROMIUM PLAYER_BUNDLE CAST OUT_DIR FRAME_SECONDS
//
// PLAYER_BUNDLE is asciinema-player's dist/bundle directory; puppeteer-core
// is found through NODE_PATH. The player seeks to the middle of each frame
// in turn, its start button and control bar hidden, and the terminal's
// picture is written as OUT_DIR/frame-NNNNN.png. Prints the number of
// frames.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [chromium, bundle, castPath, outDir, frameSeconds] = process.argv.slice(2);
// The run keeps the cursor hidden; the cast shows it only as it gives the
// terminal back at its very end, which the picture leaves out.
const cast = fs
  .readFileSync(castPath, 'utf8')
  .split('\n')
  .map((line) => line.split('\\u001b[?25h').join(''))
  .join('\n');
const step = Number(frameSeconds);

(async () => {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  try {
    const page = await browser.newPage();
    const html = path.join(outDir, 'player.html');
    fs.writeFileSync(html, `<!doctype html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="file://${bundle}/asciinema-player.css">
<style>body { margin: 0; background: #000 } .ap-overlay, .ap-control-bar { display: none !important }</style>
</head><body><div id="player"></div><script src="file://${bundle}/asciinema-player.min.js"></script></body></html>`);
    await page.goto('file://' + html);
    const duration = await page.evaluate(async (cast) => {
      window.player = AsciinemaPlayer.create({ data: cast }, document.getElementById('player'), {
        preload: true,
      });
      await window.player.seek(0);
      return window.player.getDuration();
    }, cast);
    const term = await page.$('.ap-term');
    const frames = Math.round(duration / step) + 1;
    for (let i = 0; i < frames; ++i) {
      await page.evaluate(async (t) => {
        await window.player.seek(t);
        for (let k = 0; k < 2; ++k) await new Promise((r) => requestAnimationFrame(r));
      }, Math.min(i * step + step / 2, duration));
      await term.screenshot({ path: path.join(outDir, `frame-${String(i).padStart(5, '0')}.png`) });
    }
    console.log(frames);
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(`cast_frames.js: ${e.stack || e}`);
  process.exit(1);
});
