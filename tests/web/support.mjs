// Shared pieces of the browser tests: a static server for the built page on
// 127.0.0.1, headless Chromium through playwright-core, and a recorder of
// every state text the game hands to the page.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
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
};

// Serves `dir` on 127.0.0.1 at a free port; resolves to { url, close }.
export function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(root, "." + rel);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      res.end(body);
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

export async function launch() {
  return chromium.launch({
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
  });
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
  await page.waitForFunction(() => window.__states && window.__states.length > 0);
  return { context, page, errors };
}

// The last state object the page received, parsed.
export async function lastState(page) {
  return page.evaluate(() => JSON.parse(window.__states[window.__states.length - 1]));
}

// Waits until the last state received satisfies `predicate` (run in the page).
export async function waitForState(page, predicate, arg) {
  await page.waitForFunction(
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
    { timeout: 10000 },
  );
  return lastState(page);
}
