// The browser game as an installed web app in headless Chromium: the offline
// copy (a level played and the records handed over with the network off), a
// new build taking the old one's place without any page mixing the two, what
// Chromium needs to install the page, the size of a first visit, and the
// Korean screens shown when the game cannot be loaded, with their retry.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import {
  serve, launch, openPage, waitForState, recordStates, clientPoint, blockCenter, seriousAxeProblems,
  RIGHT, isStudy, questionNumber, CHROMIUM_OPTIONS, DIST, DIST_TEST,
  waitForFirstState,
} from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const REPO = path.resolve(here, "../..");
const BUDGET = 1_500_000; // bytes of a first visit, uncompressed
const SHOTS = path.join(REPO, "build-web/screenshots");
fs.mkdirSync(SHOTS, { recursive: true });

let browser;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "nuriham-web-install-"));
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Closes the browser context, then the server, when the test ends however it ends.
function closeAfter(t, context, server) {
  t.after(async () => {
    await context.close();
    await server.close();
  });
}

const sha = (data) => crypto.createHash("sha256").update(data).digest("hex");

// The build's identifier and files, as its sealed index.html names them.
function buildOf(dir) {
  const html = fs.readFileSync(path.join(dir, "index.html"), "utf8");
  const id = html.match(/data-build="([0-9a-f]+)"/)[1];
  const sizes = JSON.parse(html.match(/data-sizes='([^']+)'/)[1]);
  const files = [...Object.keys(sizes), "index.html", "sw.js"];
  return { id, files, hash: Object.fromEntries(files.map((f) => [f, sha(fs.readFileSync(path.join(dir, f)))])) };
}

function copyBuild(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const f of buildOf(from).files) fs.copyFileSync(path.join(from, f), path.join(to, f));
}

// Polls `fn` in the page until it returns a truthy value, across the page's
// own reloads (which destroy the context an evaluation runs in).
async function until(page, fn, arg, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      const value = await page.evaluate(fn, arg);
      if (value) return value;
    } catch (e) {
      if (!/context was destroyed|navigat/i.test(String(e))) throw e;
    }
    if (Date.now() > end) throw new Error("timed out waiting for " + fn.toString());
    await page.waitForTimeout(100);
  }
}

// Until this build's service worker controls the page and holds its files.
async function offlineReady(page) {
  await until(page, async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    return names.length === 1;
  });
}

async function playLevelOneByMouse(page) {
  await page.click("#start-button");
  await waitForState(page, isStudy);
  await page.keyboard.press("Space");
  for (let q = 0; q < 6; q++) {
    const question = await waitForState(page, questionNumber, `문항 ${q + 1} / 6`);
    const centre = blockCenter(question, RIGHT[q] + 1);
    const at = await clientPoint(page, centre.x, centre.y);
    await page.mouse.click(at.x, at.y);
    await waitForState(page, (s) => s.toastText !== "");
  }
  return waitForState(page, (s) => s.modalVisible);
}

test("after one visit the game starts offline, plays a level and hands over its records", async (t) => {
  const asked = [];
  const server = await serve(DIST_TEST, { onResponse: ({ rel }) => asked.push(rel) });
  const { context, page, errors } = await openPage(browser, server.url);
  closeAfter(t, context, server);
  await offlineReady(page);

  await context.setOffline(true);
  const before = asked.length;
  await page.reload();
  await waitForFirstState(page);
  const summary = await playLevelOneByMouse(page);
  assert.deepEqual(summary.modalLines, ["이번 단계 점수 6 / 6"]);
  await page.click("#modal-secondary"); // back to the menu: the session's row is written
  await waitForState(page, (s) => s.menuVisible);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#records-button")]);
  const rows = fs.readFileSync(await download.path(), "utf8").trim().split(/\r?\n/);
  assert.equal(rows.length, 2, "a header and the row of the level played offline");
  assert.match(rows[1], /^morvik_30_word_list_delayed_recall,stopped,.*,ko,1,6,0,0,0,6$/); // level 1 played whole: one level cleared
  // The page asks the browser to look for a new build (sw.js) on every load; that look is
  // not held back by the offline emulation, and offline for real it fails harmlessly.
  // Everything the game needed came from the offline copy.
  assert.deepEqual(asked.slice(before).filter((rel) => rel.replace(/^\//, "") !== "sw.js"), [],
                   "nothing but the look for a new build reached the server while offline");
  assert.deepEqual(errors, []);
});

// Appends a custom section to a .wasm: the same program, different bytes.
function otherWasm(bytes) {
  const name = Buffer.from("nuriham-test-build");
  const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(String(Date.now()))]);
  return Buffer.concat([bytes, Buffer.from([0, payload.length]), payload]);
}

test("a new build replaces the old one whole: two reloads run it and no page mixes the two", async (t) => {
  const site = path.join(scratch, "site");
  const next = path.join(scratch, "next");
  copyBuild(DIST_TEST, site);
  copyBuild(DIST_TEST, next);
  fs.writeFileSync(path.join(next, "nuriham.wasm"), otherWasm(fs.readFileSync(path.join(next, "nuriham.wasm"))));
  const files = buildOf(next).files.filter((f) => f !== "index.html" && f !== "sw.js");
  execFileSync("python3", [path.join(REPO, "scripts/web-precache.py"), next, "--index",
    path.join(REPO, "web/index.html"), "--sw", path.join(REPO, "web/sw.js"), ...files]);
  const A = buildOf(site);
  const B = buildOf(next);
  assert.notEqual(A.id, B.id);
  assert.notEqual(A.hash["nuriham.wasm"], B.hash["nuriham.wasm"]);

  const server = await serve(site);
  const { context, page, errors } = await openPage(browser, server.url);
  closeAfter(t, context, server);
  // Every file each document received, with the build of its index.html.
  const loads = [];
  const reading = [];
  page.on("response", (response) => {
    const request = response.request();
    if (request.frame() !== page.mainFrame()) return;
    const url = new URL(response.url());
    const entry = { name: url.pathname.slice(1) || "index.html", v: url.searchParams.get("v"), status: response.status() };
    if (request.isNavigationRequest()) loads.push([]);
    loads[loads.length - 1]?.push(entry);
    reading.push(response.body().then((body) => { entry.body = sha(body); }, () => { entry.body = null; }));
  });
  await offlineReady(page);

  copyBuild(next, site); // the server now has build B
  await page.reload();
  await waitForFirstState(page);
  // Meanwhile the browser finds the new build's worker, which installs and
  // takes over by itself.
  await until(page, async (id) => (await caches.keys()).join() === "nuriham-" + id, B.id, 120000);

  await page.reload();
  await until(page, (id) => document.documentElement.dataset.build === id && window.__states?.length > 0, B.id);
  assert.deepEqual(await page.evaluate(() => caches.keys()), ["nuriham-" + B.id], "the old copy is gone");
  // A page of the old build still loading is refused the new build's files.
  const answers = await page.evaluate(async (ids) => {
    const ask = async (id) => {
      const r = await fetch("nuriham.wasm?v=" + id);
      const bytes = new Uint8Array(await r.arrayBuffer());
      return [r.status, r.headers.get("X-Nuriham-Build"), bytes.length];
    };
    return [await ask(ids[0]), await ask(ids[1])];
  }, [A.id, B.id]);
  assert.deepEqual(answers, [[410, B.id, 0], [200, null, fs.statSync(path.join(next, "nuriham.wasm")).size]]);
  await Promise.all(reading);

  const ran = [];
  for (const load of loads) {
    const index = load.find((e) => e.name === "index.html");
    const build = index.body === A.hash["index.html"] ? A : index.body === B.hash["index.html"] ? B : null;
    assert.ok(build, "each page is the index.html of one of the builds");
    for (const e of load) {
      if (e.status === 410) continue; // refused: the page reloads itself
      assert.equal(e.status, 200, e.name);
      if (e.v !== null) assert.equal(e.v, build.id, `${e.name} asked for by a page of the other build`);
      if (e.name in build.hash) {
        assert.equal(e.body, build.hash[e.name], `${e.name} of the other build in a page of ${build.id}`);
      }
    }
    if (load.some((e) => e.name === "nuriham.wasm" && e.status === 200)) ran.push(build === A ? "A" : "B");
  }
  // The first visit ran A and the last load B. The first reload runs either:
  // the copy kept for offline, or, when the new worker takes over while the
  // page loads, B after the page has reloaded itself.
  assert.equal(ran[0], "A");
  assert.equal(ran[ran.length - 1], "B");
  assert.deepEqual(ran, [...ran].sort(), "never back to the old build");
  // Chromium reports each refusal on the console; nothing else may appear.
  assert.deepEqual(errors.filter((e) => !/status of 410/.test(e)), []);
});

test("Chromium finds nothing missing to install the page as an app", async (t) => {
  const server = await serve(DIST);
  // Installability is not judged in a private window, which a new context is.
  const context = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
    ...CHROMIUM_OPTIONS,
    viewport: { width: 1440, height: 900 },
  });
  closeAfter(t, context, server);
  const page = await context.newPage();
  await page.addInitScript(recordStates);
  await page.goto(server.url);
  await waitForFirstState(page);
  await offlineReady(page);
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const { errors } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);

  const manifest = JSON.parse(fs.readFileSync(path.join(DIST, "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.name, "누리함");
  assert.equal(manifest.lang, "ko");
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.orientation, "landscape");
  // The icons were rendered at the sizes the manifest gives them.
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(DIST, icon.src));
    const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
    assert.equal(size, icon.sizes, icon.src);
  }
  assert.ok(manifest.icons.some((i) => i.purpose === "maskable"));
});

test(`a first visit downloads less than ${BUDGET} bytes, the offline copy included`, async (t) => {
  const sent = new Map();
  const server = await serve(DIST, {
    onResponse: ({ rel, bytes }) => sent.set(rel, (sent.get(rel) || []).concat(bytes)),
  });
  const { context, page } = await openPage(browser, server.url);
  closeAfter(t, context, server);
  await offlineReady(page);
  await page.waitForTimeout(300);
  const total = [...sent.values()].flat().reduce((a, b) => a + b, 0);
  assert.ok(total < BUDGET, `${total} bytes`);
  assert.deepEqual(sent.get("/nuriham.wasm").length, 1, "the .wasm is downloaded once");
  assert.deepEqual(sent.get("/nuriham.js").length, 1, "nuriham.js is downloaded once");
});

// ---- failures ----

const FAILED = "게임을 불러오지 못했습니다.";
// How each case breaks a file: the server answers 404, or the request is
// intercepted in the browser until the file is restored.
const CASES = [
  { name: "nuriham.wasm answered 404", file: "nuriham.wasm", status: 404, title: FAILED, line: /nuriham\.wasm.*HTTP 404/ },
  { name: "nuriham.js answered 404", file: "nuriham.js", status: 404, title: FAILED, line: /nuriham\.js.*HTTP 404/ },
  {
    name: "nuriham.wasm arrived damaged",
    file: "nuriham.wasm",
    intercept: (route) => route.fulfill({ status: 200, contentType: "application/wasm", body: "<h1>Proxy error</h1>" }),
    title: FAILED,
    line: /nuriham\.wasm.*손상/,
  },
  {
    name: "nuriham.js cut off by going offline",
    file: "nuriham.js",
    intercept: async (route, context) => {
      await context.setOffline(true);
      await route.abort("internetdisconnected");
    },
    title: "인터넷에 연결되어 있지 않습니다.",
    line: /아직 게임이 저장되지 않았습니다/,
  },
];

for (const c of CASES) {
  test(`${c.name}: a Korean message and a retry that starts the game once the file is back`, async (t) => {
    let broken = true;
    const server = await serve(DIST_TEST, { status: (rel) => (broken && rel === "/" + c.file ? c.status : 0) });
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    closeAfter(t, context, server);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.addInitScript(recordStates);
    const pattern = `**/${c.file}*`;
    if (c.intercept) await page.route(pattern, (route) => c.intercept(route, context));
    await page.goto(server.url);
    await page.locator("#loading.failed").waitFor();
    assert.equal(await page.locator("#boot-title").textContent(), c.title);
    assert.match(await page.locator("#boot-detail").textContent(), c.line);
    const retry = page.locator("#boot-retry");
    assert.equal(await retry.textContent(), "다시 시도");
    assert.equal(await page.evaluate(() => document.activeElement.id), "boot-retry");
    assert.deepEqual(await seriousAxeProblems(page), []);
    const shot = "failure-" + c.name.replace(/\W+/g, "-") + ".png";
    await page.screenshot({ path: path.join(SHOTS, shot) });

    broken = false;
    if (c.intercept) {
      await page.unroute(pattern);
      await context.setOffline(false);
    }
    await page.evaluate(() => { window.__samePage = true; });
    await page.keyboard.press("Enter"); // the retry button has the focus
    await page.waitForFunction(() => window.__states.length > 0);
    assert.equal(await page.evaluate(() => window.__samePage), true, "retried without reloading the page");
    assert.equal(await page.locator("#loading").isVisible(), false);
    assert.equal(await page.locator("#menu").isVisible(), true);
    await page.click("#start-button");
    await waitForState(page, (s) => s.hudVisible);
    assert.deepEqual(errors, []);
  });
}

test("a browser without WebAssembly is told so, with no retry and nothing downloaded in vain", async (t) => {
  const asked = [];
  const server = await serve(DIST_TEST, { onResponse: ({ rel }) => asked.push(rel) });
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  closeAfter(t, context, server);
  const page = await context.newPage();
  await page.addInitScript(() => {
    delete window.WebAssembly;
  });
  await page.goto(server.url);
  await page.locator("#loading.failed").waitFor();
  assert.equal(await page.locator("#boot-title").textContent(), "이 브라우저에서는 게임을 할 수 없습니다.");
  assert.match(await page.locator("#boot-detail").textContent(), /WebAssembly/);
  assert.equal(await page.locator("#boot-retry").isVisible(), false);
  assert.ok(!asked.some((rel) => rel.startsWith("/nuriham.")), asked.join(" "));
});

test("a slow download shows its progress", async (t) => {
  const server = await serve(DIST_TEST);
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  closeAfter(t, context, server);
  const page = await context.newPage();
  await page.addInitScript(recordStates);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false,
    latency: 20,
    downloadThroughput: 400_000, // bytes a second: about three seconds for the game
    uploadThroughput: -1,
  });
  await page.goto(server.url, { waitUntil: "commit" });
  const seen = [];
  const deadline = Date.now() + 60000;
  while (!(await page.evaluate(() => window.__states && window.__states.length > 0))) {
    if (Date.now() > deadline) assert.fail(`the game did not start in 60 s; progress seen: ${JSON.stringify(seen)}`);
    const shown = await page.evaluate(() => {
      const bar = document.getElementById("boot-progress");
      return bar && !bar.hidden ? [bar.value, document.getElementById("boot-title").textContent] : null;
    });
    if (shown) seen.push(shown);
    await page.waitForTimeout(100);
  }
  const between = seen.filter(([v]) => v > 0 && v < 100);
  assert.ok(new Set(between.map(([v]) => v)).size >= 3, JSON.stringify(seen));
  const values = seen.map(([v]) => v);
  assert.deepEqual(values, [...values].sort((a, b) => a - b), "the bar never goes back");
  for (const [v, title] of between) assert.equal(title, `불러오는 중입니다… ${v}%`);
});
