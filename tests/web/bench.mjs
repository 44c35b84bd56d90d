// Measures the browser build as a visitor gets it: the bytes of everything
// the page downloads (as served and gzip-compressed), and the time from
// navigation to the first state the game hands the page, in headless Chromium.
// Usage: node bench.mjs [dist-dir] [runs]
import zlib from "node:zlib";
import { serve, launch, DIST, recordStates } from "./support.mjs";

const dist = process.argv[2] || DIST;
const runs = Number(process.argv[3] || 7);

const server = await serve(dist);
const browser = await launch();
const times = [];
let files = null;
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    const page = await context.newPage();
    const bodies = new Map();
    const pending = [];
    page.on("response", (res) => {
      pending.push(
        res.body().then(
          (b) => bodies.set(new URL(res.url()).pathname, b),
          () => {},
        ),
      );
    });
    await page.addInitScript(recordStates);
    await page.goto(server.url);
    await page.waitForFunction(() => window.__firstStateAt !== null, null, { timeout: 30000 });
    times.push(await page.evaluate(() => window.__firstStateAt));
    await Promise.all(pending);
    if (!files) files = bodies;
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}

let raw = 0;
let gz = 0;
const rows = [];
for (const [name, body] of [...files.entries()].sort()) {
  const z = zlib.gzipSync(body, { level: 9 }).length;
  raw += body.length;
  gz += z;
  rows.push(`  ${name.padEnd(16)} ${String(body.length).padStart(9)} B  gzip ${String(z).padStart(8)} B`);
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
