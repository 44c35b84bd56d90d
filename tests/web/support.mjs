// Shared pieces of the browser tests: a static server for the built page on
// 127.0.0.1, headless Chromium through playwright-core, a recorder of every
// state text the game hands to the page, the first level of the test build,
// and the page as assistive technology sees it (the accessibility tree and
// axe-core).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { before, after } from "node:test";
import { chromium } from "playwright-core";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".ttf": "font/ttf",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};

// Serves `dir` on 127.0.0.1 at a free port; resolves to { url, close }.
// `options.status(rel)` may answer a request with an error status instead of
// the file; `options.onResponse({ rel, status, bytes })` sees every answer.
export function serve(dir, options = {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(root, "." + rel);
    const answer = (status, body = Buffer.alloc(0), headers = {}) => {
      options.onResponse?.({ rel, status, bytes: body.length });
      res.writeHead(status, headers).end(body);
    };
    if (!file.startsWith(root + path.sep)) {
      answer(403);
      return;
    }
    const forced = options.status?.(rel);
    if (forced) {
      answer(forced);
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        answer(404);
        return;
      }
      answer(200, body, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

export const DIST = path.resolve(process.env.NURIHAM_WEB_DIST || "../../build-web/dist");
export const DIST_TEST = path.resolve(process.env.NURIHAM_WEB_DIST_TEST || "../../build-web/dist-test");

// For a test file: the test page served and Chromium started before its
// tests, both stopped after them. The fields are set once the tests run.
export function browserFixture(dir = DIST_TEST) {
  const fixture = { server: null, browser: null };
  before(async () => {
    fixture.server = await serve(dir);
    fixture.browser = await launch();
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.server?.close();
  });
  return fixture;
}

export const CHROMIUM_OPTIONS = {
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ],
};

export async function launch() {
  return chromium.launch(CHROMIUM_OPTIONS);
}

// Runs before the page's own script: wraps whatever object the page puts
// under window.__halvoGameUi so that every setState text is kept, in order,
// in window.__states. Nothing else of the page is touched.
export function recordStates() {
  window.__states = [];
  window.__firstStateAt = null; // performance.now() of the first setState
  let ui;
  Object.defineProperty(window, "__halvoGameUi", {
    configurable: true,
    get() {
      return ui;
    },
    set(value) {
      if (value && typeof value.setState === "function" && !value.__recorded) {
        const original = value.setState;
        value.setState = function (text) {
          if (window.__firstStateAt === null) window.__firstStateAt = performance.now();
          window.__states.push(text);
          return original.call(this, text);
        };
        value.__recorded = true;
      }
      ui = value;
    },
  });
}

export async function openPage(browser, url, options = {}) {
  const context = options.context || await browser.newContext({
    viewport: options.viewport || { width: 1440, height: 900 },
    hasTouch: !!options.hasTouch,
    isMobile: !!options.isMobile,
    acceptDownloads: true,
    ...(options.storageState ? { storageState: options.storageState } : {}),
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  await page.addInitScript(recordStates);
  await page.goto(url);
  await waitForFirstState(page);
  return { context, page, errors };
}

// The last state object the page received, parsed.
export async function lastState(page) {
  return page.evaluate(() => JSON.parse(window.__states[window.__states.length - 1]));
}

// Waits until `condition` (run in the page) is true, and returns its
// handle. On the deadline fails naming `what` was awaited and what `seen`
// (run in the page too) shows of it then.
export async function waitForPage(page, condition, arg, what, seen, timeout = 10000) {
  try {
    return await page.waitForFunction(condition, arg, { timeout });
  } catch (e) {
    if (e.name !== "TimeoutError") throw e;
    const last = seen ? await page.evaluate(seen, arg).catch((err) => `(unreadable: ${err})`) : undefined;
    throw new Error(`waited ${timeout} ms for ${what}; last seen: ${JSON.stringify(last)}`);
  }
}

// Waits for the page's first state after a (re)load: the game has started.
export async function waitForFirstState(page, timeout = 30000) {
  await waitForPage(page, () => window.__states && window.__states.length > 0, null,
    "the game's first state", () => ({ states: window.__states && window.__states.length,
      boot: document.getElementById("boot-title")?.textContent }), timeout);
}

// Waits until the last state received satisfies `predicate` (run in the page).
export async function waitForState(page, predicate, arg) {
  await waitForPage(
    page,
    ([src, a]) => {
      const list = window.__states;
      if (!list || !list.length) return false;
      // eslint-disable-next-line no-new-func
      return new Function("s", "arg", "return (" + src + ")(s, arg);")(
        JSON.parse(list[list.length - 1]),
        a,
      );
    },
    [predicate.toString(), arg],
    `a state where ${predicate.toString()}${arg === undefined ? "" : ` (arg ${JSON.stringify(arg)})`}`,
    () => (window.__states && window.__states.length ? window.__states[window.__states.length - 1] : "no state yet"),
  );
  return lastState(page);
}

// ---- the first level of the test build, and its screens ----

// Level 1 of the test build: the right option of each of the six questions.
export const RIGHT = [1, 0, 2, 0, 3, 1];
export const RIGHT_TOAST = "맞았습니다.";
export const WRONG_TOAST = "괜찮습니다. 다음 것을 떠올려 보세요.";

export const isStudy = (s) => s.hudVisible && s.leftLines.length === 1;
export const isQuestion = (s) =>
  s.hudVisible && s.toastText === "" && s.contentBlocks.length === 5 && s.leftLines.length === 2;
// A question with its number line, "문항 3 / 6" (for waitForState's argument).
export const questionNumber = (s, n) =>
  s.hudVisible && s.toastText === "" && s.contentBlocks.length === 5 && s.leftLines[1] === n;

// Waits for n animation frames of the page (the game runs one per frame).
export async function frames(page, n) {
  await page.evaluate(
    (count) =>
      new Promise((resolve) => {
        let left = count;
        const tick = () => (--left <= 0 ? resolve() : requestAnimationFrame(tick));
        requestAnimationFrame(tick);
      }),
    n,
  );
}

// Client coordinates of a point of the game's 1440 x 900 screen.
export async function clientPoint(page, x, y) {
  const r = await page.locator("#canvas").boundingBox();
  return { x: r.x + (x * r.width) / 1440, y: r.y + (y * r.height) / 900 };
}

export function blockCenter(state, index) {
  const b = state.contentBlocks[index];
  return { x: b.x + b.w / 2, y: b.y + b.h / 2 };
}

// The toast texts of every answer the game took so far, in order: one per
// change from no toast to a toast in the states the page received.
export async function feedbackHistory(page) {
  return page.evaluate(() => {
    const out = [];
    let before = "";
    for (const text of window.__states) {
      const s = JSON.parse(text);
      if (s.toastText && !before) out.push(s.toastText);
      before = s.toastText;
    }
    return out;
  });
}

// Waits until the game has taken n answers in all (counted as in
// feedbackHistory) and returns the state that showed the n-th one's toast.
// Unlike waiting for a toast on the last state, it cannot miss a toast
// that came and went in between.
export async function waitForAnswer(page, n) {
  const handle = await page.waitForFunction(
    (count) => {
      let seen = 0;
      let before = "";
      for (const text of window.__states) {
        const s = JSON.parse(text);
        if (s.toastText && !before && ++seen === count) return text;
        before = s.toastText;
      }
      return null;
    },
    n,
    { timeout: 10000 },
  );
  return JSON.parse(await handle.jsonValue());
}

// The CSV the page offers (every session stored in IndexedDB, from every
// tab), or "" when there is none yet.
export async function recordsText(page) {
  return page.evaluate(() => (window.NurihamStore ? NurihamStore.csv() : ""));
}

// Reads `read()` (an asynchronous look at the page, such as its stored
// records, which waitForFunction cannot wait on) until `accept` holds for
// what it gives, and returns that. Fails after `timeout` ms naming what was
// awaited and the last thing read.
export async function waitForRead(read, accept, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await read();
    if (accept(value)) return value;
    if (Date.now() > deadline) {
      throw new Error(`waited ${timeout} ms for ${what}; last read: ${JSON.stringify(value)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The lines of the page's CSV (header first) once the store holds at least
// `count` session rows.
export async function waitForStoredRows(page, count, timeout) {
  const csv = await waitForRead(
    () => recordsText(page),
    (text) => text.split("\r\n").filter(Boolean).length >= count + 1,
    `${count} stored session row(s)`,
    timeout,
  );
  return csv.split("\r\n").filter(Boolean);
}

// The page's CSV once it matches `pattern`.
export async function waitForRecords(page, pattern, timeout) {
  return waitForRead(() => recordsText(page), (text) => pattern.test(text),
    `stored records matching ${pattern}`, timeout);
}

// ---- assistive technology's view ----

// The accessibility tree as Chromium gives it to assistive technology:
// the nodes that are not ignored, as { role, name, description, props }.
export async function axNodes(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    return nodes
      .filter((n) => !n.ignored)
      .map((n) => ({
        role: n.role?.value,
        name: n.name?.value ?? "",
        description: n.description?.value ?? "",
        props: Object.fromEntries(
          (n.properties || []).map((p) => [p.name, p.value.value ?? p.value.relatedNodes]),
        ),
      }));
  } finally {
    await cdp.detach();
  }
}

const AXE = fileURLToPath(new URL("./node_modules/axe-core/axe.min.js", import.meta.url));

// axe-core run in the page; the problems of serious or critical impact, as
// "rule: target" lines.
export async function seriousAxeProblems(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ path: AXE });
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      targets: v.nodes.map((n) => n.target.join(" ")),
    }));
  });
  return violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .flatMap((v) => v.targets.map((t) => `${v.id}: ${t}`));
}

// Contrast ratio of two CSS colours in "rgb(r, g, b)" form.
export function contrast(a, b) {
  const luminance = (css) => {
    const [r, g, bl] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// ---- the page's stored records ----

// Replaces every session the page's store holds by one record with the rows
// of `csv` (its header line, when it has one, left out), as a store that
// had kept those rows would hold them.
export async function replaceStoredRows(page, csv) {
  await page.evaluate(async (text) => {
    await NurihamStore.ready();
    const rows = text.replace(/^game,status,[^\r\n]*\r?\n/, "");
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open("nuriham-records");
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction(["sessions"], "readwrite");
      tx.objectStore("sessions").clear();
      if (rows) tx.objectStore("sessions").add({ rows, source: "test", tab: "" });
      tx.oncomplete = resolve;
      tx.onabort = () => reject(tx.error);
    });
    db.close();
  }, csv);
}

// Where the page's session file lies in the module's file system.
export async function recordsPath(page) {
  return page.evaluate(() => Module.UTF8ToString(Module._nuriham_records_path()));
}

// Stores `text` the way earlier versions of the page kept the session file:
// the whole file as one entry of the module file system's database, which is
// named after the file's directory. `page` shows any document of the page's
// origin that has not opened the page's store yet.
export async function writeOldRecordsFile(page, file, text) {
  await page.evaluate(async ([file, text]) => {
    const dir = file.slice(0, file.lastIndexOf("/"));
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open(dir, 21);
      req.onupgradeneeded = () => {
        req.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
      };
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction(["FILE_DATA"], "readwrite");
      const store = tx.objectStore("FILE_DATA");
      store.put({ timestamp: new Date(), mode: 0o40755 }, dir);
      store.put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(text) }, file);
      tx.oncomplete = resolve;
      tx.onabort = () => reject(tx.error);
    });
    db.close();
  }, [file, text]);
}
