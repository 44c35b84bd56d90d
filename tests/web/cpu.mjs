// Main-thread work of the page while nothing changes, in headless Chromium:
// busy milliseconds per second (CDP Performance.getMetrics, TaskDuration) on
// the start menu and on a question, at a tablet's size, and again with the
// CPU slowed four times as a cheap tablet's would be. Beside them, the same
// figure for a bare page that only runs an empty animation-frame loop (the
// floor of anything woken every frame), and the time a press or a key takes
// to reach the page as a new state while the game sits idle.
// Usage: node cpu.mjs [dist-dir] [seconds] [label]
import { serve, launch, DIST, openPage, waitForState, isQuestion, isStudy, blockCenter, clientPoint, RIGHT } from "./support.mjs";

const dist = process.argv[2] || DIST;
const seconds = Number(process.argv[3] || 10);
const label = process.argv[4] ? `${process.argv[4]}: ` : "";

async function busyPerSecond(page, client) {
  const read = async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    const get = (name) => metrics.find((m) => m.name === name).value;
    return { task: get("TaskDuration"), at: get("Timestamp") };
  };
  const a = await read();
  await page.waitForTimeout(seconds * 1000);
  const b = await read();
  return ((b.task - a.task) / (b.at - a.at)) * 1000;
}

// Milliseconds from an input event (seen first at the window) to the next
// state the page receives, after `act` on a page left idle for a second.
async function latency(page, act) {
  await page.waitForTimeout(1000);
  await page.evaluate(() => {
    window.__inputAt = null;
    const note = () => { if (window.__inputAt === null) window.__inputAt = performance.now(); };
    for (const type of ["pointerdown", "touchstart", "keydown"]) window.addEventListener(type, note, { capture: true, once: true });
    window.__statesBefore = window.__states.length;
    window.__stateAt = null;
    const ui = window.__halvoGameUi;
    const original = ui.setState;
    ui.setState = function (text) {
      if (window.__stateAt === null) window.__stateAt = performance.now();
      ui.setState = original;
      return original.call(this, text);
    };
  });
  await act();
  await page.waitForFunction(() => window.__stateAt !== null && window.__inputAt !== null);
  return page.evaluate(() => window.__stateAt - window.__inputAt);
}

const server = await serve(dist);
const browser = await launch();
try {
  {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(server.url + "index.html");
    await page.setContent(
      "<canvas width=1440 height=900></canvas><script>" +
        "function f() { requestAnimationFrame(f); } requestAnimationFrame(f);</script>",
    );
    const client = await context.newCDPSession(page);
    await client.send("Performance.enable");
    await page.waitForTimeout(1000);
    const floor = await busyPerSecond(page, client);
    console.log(`web: ${label}main thread busy, bare page with an empty animation-frame loop: ${floor.toFixed(1)} ms/s`);
    await context.close();
  }
  for (const slowdown of [1, 4]) {
    const { context, page } = await openPage(browser, server.url, {
      viewport: { width: 1280, height: 800 },
      hasTouch: true,
    });
    const client = await context.newCDPSession(page);
    await client.send("Performance.enable");
    if (slowdown > 1) await client.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    await page.waitForSelector("#start-button", { state: "visible" });
    await page.waitForTimeout(1000);
    const menu = await busyPerSecond(page, client);
    const start = await latency(page, () => page.tap("#start-button"));
    await waitForState(page, isStudy);
    const key = await latency(page, () => page.keyboard.press("Space")); // past the shopping list
    const q = await waitForState(page, isQuestion);
    await page.waitForTimeout(1000);
    const question = await busyPerSecond(page, client);
    const at = blockCenter(q, RIGHT[0] + 1);
    const p = await clientPoint(page, at.x, at.y);
    const tap = await latency(page, () => page.touchscreen.tap(p.x, p.y));
    const how = slowdown > 1 ? `CPU slowed ${slowdown}x` : "CPU as is";
    console.log(
      `web: ${label}main thread busy, ${how}: menu ${menu.toFixed(1)} ms/s, ` +
        `question ${question.toFixed(1)} ms/s (over ${seconds} s each)`,
    );
    console.log(
      `web: ${label}input to new state after a second idle, ${how}: start tapped ${start.toFixed(0)} ms, ` +
        `key on the study screen ${key.toFixed(0)} ms, answer tapped ${tap.toFixed(0)} ms`,
    );
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
