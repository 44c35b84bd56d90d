// Measures the browser build as a visitor gets it: the bytes of everything a
// first visit downloads until the game is kept for offline use (as served
// and gzip-compressed, counted at the server, so the service worker's own
// requests are included), and the time from navigation to the first state
// the game hands the page, in headless Chromium.
// Usage: node bench.mjs [dist-dir] [runs]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { serve, launch, DIST, recordStates } from "./support.mjs";

const dist = process.argv[2] || DIST;
const runs = Number(process.argv[3] || 7);

let sent = new Map(); // path -> [bytes of each answer]
const server = await serve(dist, {
  onResponse: ({ rel, status, bytes }) => {
    if (status === 200) sent.set(rel, (sent.get(rel) || []).concat(bytes));
  },
});
const browser = await launch();
const times = [];
let files = null;
try {
  for (let i = 0; i < runs; i++) {
    sent = new Map();
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    const page = await context.newPage();
    await page.addInitScript(recordStates);
    await page.goto(server.url);
    await page.waitForFunction(() => window.__firstStateAt !== null, null, { timeout: 30000 });
    times.push(await page.evaluate(() => window.__firstStateAt));
    // Until the service worker holds this build for offline use.
    for (let wait = 0; ; wait += 100) {
      const kept = await page.evaluate(
        async () => !!navigator.serviceWorker.controller && (await caches.keys()).length === 1,
      );
      if (kept) break;
      if (wait > 60000) throw new Error("the page was not kept for offline use");
      await page.waitForTimeout(100);
    }
    await page.waitForTimeout(200);
    if (!files) files = sent;
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}

let raw = 0;
let gz = 0;
const rows = [];
for (const [name, answers] of [...files.entries()].sort()) {
  const file = path.join(dist, name);
  const z = zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  const bytes = answers.reduce((a, b) => a + b, 0);
  raw += bytes;
  gz += z * answers.length;
  const times = answers.length > 1 ? ` (${answers.length} times)` : "";
  rows.push(`  ${name.padEnd(24)} ${String(bytes).padStart(9)} B  gzip ${String(z * answers.length).padStart(8)} B${times}`);
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log("web: files the page downloads");
console.log(rows.join("\n"));
console.log(`web: total ${raw} B (${(raw / 1048576).toFixed(2)} MiB), gzip ${gz} B (${(gz / 1048576).toFixed(2)} MiB)`);
console.log(
  `web: navigation to first setState: median ${median.toFixed(0)} ms over ${times.length} loads ` +
    `(min ${times[0].toFixed(0)}, max ${times[times.length - 1].toFixed(0)})`,
);
