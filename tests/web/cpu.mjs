// Main-thread work of the page while nothing changes, in headless Chromium:
// busy milliseconds per second (CDP Performance.getMetrics, TaskDuration) on
// the start menu and on a question, at a tablet's size, and again with the
// CPU slowed four times as a cheap tablet's would be.
// Usage: node cpu.mjs [dist-dir] [seconds]
import { serve, launch, DIST, openPage, waitForState, isQuestion } from "./support.mjs";

const dist = process.argv[2] || DIST;
const seconds = Number(process.argv[3] || 10);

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

const server = await serve(dist);
const browser = await launch();
try {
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
    await page.click("#start-button");
    await waitForState(page, (s) => s.hudVisible);
    await page.keyboard.press("Space"); // past the shopping list
    await waitForState(page, isQuestion);
    await page.waitForTimeout(1000);
    const question = await busyPerSecond(page, client);
    const label = slowdown > 1 ? `CPU slowed ${slowdown}x` : "CPU as is";
    console.log(
      `web: main thread busy, ${label}: menu ${menu.toFixed(1)} ms/s, ` +
        `question ${question.toFixed(1)} ms/s (over ${seconds} s each)`,
    );
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
