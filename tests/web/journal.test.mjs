// The page's session records in IndexedDB: each finished session its own
// record, the journal of the session under way recovered after a page that
// died without its unload handlers, a live tab's journal left alone, and the
// session file of earlier versions of the page brought over once.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import {
  browserFixture, openPage, waitForState, RIGHT, isStudy, questionNumber, clientPoint,
  blockCenter, waitForAnswer, recordsText, recordsPath, writeOldRecordsFile,
  waitForFirstState, waitForRead,
} from "./support.mjs";

const web = browserFixture();

const HEADER =
  "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,correct_actions,wrong_actions,hints_used,restarts,score\r\n";
const GAME = "morvik_30_word_list_delayed_recall";

const newContext = () =>
  web.browser.newContext({ viewport: { width: 1440, height: 900 }, acceptDownloads: true });

// Starts a game and gives the answers of `picks` (true: the right one) to
// the first questions of level 1, by mouse.
async function startAndAnswer(page, picks) {
  await page.bringToFront(); // a tab in the background gets no animation frames
  await page.click("#start-button");
  await waitForState(page, isStudy);
  await page.keyboard.press("Space");
  for (const [q, right] of picks.entries()) {
    const question = await waitForState(page, questionNumber, `문항 ${q + 1} / 6`);
    const pick = right ? RIGHT[q] : (RIGHT[q] + 1) % 4;
    const at = await clientPoint(page, ...Object.values(blockCenter(question, pick + 1)));
    await page.mouse.click(at.x, at.y);
    await waitForAnswer(page, q + 1);
  }
}

// The journals in the page's database, as { tab, row, answers }.
async function journals(page) {
  return page.evaluate(async () => {
    await NurihamStore.ready();
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open("nuriham-records");
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    const all = await new Promise((resolve, reject) => {
      const req = db.transaction(["journals"], "readonly").objectStore("journals").getAll();
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    db.close();
    return all;
  });
}

// Waits until the journal of the page's own tab counts `answers` answers.
async function waitForJournal(page, answers) {
  const tab = await page.evaluate(() => NurihamStore.tab());
  const all = await waitForRead(() => journals(page),
    (list) => list.some((j) => j.tab === tab && j.answers === answers),
    `tab ${tab}'s journal with ${answers} answers`);
  return all.find((j) => j.tab === tab);
}

// The local time in the session file's form.
const localStamp = (page) =>
  page.evaluate(() => {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}T` +
      `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
  });

async function download(page) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.click("#records-button")]);
  return fs.readFileSync(await file.path(), "utf8");
}

const rowsOf = (csv) => csv.split("\r\n").slice(1, -1).map((line) => line.split(","));

// Ends the renderer of `page` the hard way: no unload handler runs.
async function crash(context, page) {
  const crashed = new Promise((resolve) => page.once("crash", resolve));
  const cdp = await context.newCDPSession(page);
  cdp.send("Page.crash").catch(() => {});
  await crashed;
}

test("a page that dies after three answers leaves that session once, as a stopped row of three answers", async () => {
  const context = await newContext();
  const first = await openPage(web.browser, web.server.url, { context });
  await startAndAnswer(first.page, [true, true, false]);
  const journal = await waitForJournal(first.page, 3);
  assert.match(journal.row, new RegExp(`^${GAME},stopped,`));
  assert.equal(await recordsText(first.page), "", "no session record while it is under way");
  const beforeCrash = await localStamp(first.page);
  await crash(context, first.page);
  await new Promise((r) => setTimeout(r, 1100));

  const again = await openPage(web.browser, web.server.url, { context });
  const reopened = await localStamp(again.page);
  const csv = await download(again.page);
  assert.ok(csv.startsWith(HEADER), "the header first");
  assert.ok(csv.endsWith("\r\n"));
  const rows = rowsOf(csv);
  assert.equal(rows.length, 1, "exactly one row");
  const [game, status, started, ended, seconds, language, , correct, wrong, hints, restarts, score] = rows[0];
  assert.deepEqual([game, status, language, correct, wrong, hints, restarts, score],
    [GAME, "stopped", "ko", "2", "1", "0", "0", "2"]);
  assert.ok(started <= ended && ended <= beforeCrash, "ended at its last answer");
  assert.ok(ended < reopened, "not at the time it was found");
  assert.match(seconds, /^\d+$/);
  assert.deepEqual(await journals(again.page), [], "the journal is gone");

  // Opened once more (and in a second tab at once), it is not taken again.
  await again.page.reload();
  await waitForFirstState(again.page);
  const third = await openPage(web.browser, web.server.url, { context });
  assert.equal(await download(again.page), csv);
  assert.equal(await recordsText(third.page), csv);
  assert.deepEqual([...again.errors, ...third.errors], []);
  await context.close();
});

test("two tabs that leave identical rows keep both", async () => {
  const context = await newContext();
  // One fixed wall clock for both tabs: their rows are the same bytes.
  await context.clock.setFixedTime(new Date("2025-03-14T10:02:07"));
  const tabs = [];
  for (let i = 0; i < 2; i++) tabs.push(await openPage(web.browser, web.server.url, { context }));
  for (const { page } of tabs) {
    await page.click("#start-button");
    await waitForState(page, isStudy);
    await page.keyboard.press("Escape");
    await waitForState(page, (s) => s.menuVisible);
  }
  const row = `${GAME},stopped,2025-03-14T10:02:07,2025-03-14T10:02:07,0,ko,0,0,0,0,0,0\r\n`;
  await waitForRead(() => recordsText(tabs[0].page), (csv) => csv === HEADER + row + row,
    "both tabs' rows stored");
  const fresh = await openPage(web.browser, web.server.url, { context });
  assert.equal(await download(fresh.page), HEADER + row + row);
  assert.deepEqual([...tabs.flatMap((t) => t.errors), ...fresh.errors], []);
  await context.close();
});

test("a reload takes its own session once and leaves a live tab's journal alone", async () => {
  const context = await newContext();
  const a = await openPage(web.browser, web.server.url, { context });
  const b = await openPage(web.browser, web.server.url, { context });
  await startAndAnswer(b.page, [true]);
  const bJournal = await waitForJournal(b.page, 1);
  await startAndAnswer(a.page, [true, true]);
  await waitForJournal(a.page, 2);

  // The reload's unload path stores the stopped row, or, when it cannot
  // finish before the page goes, the journal is found by the page that
  // follows: one row either way.
  await a.page.reload();
  await waitForFirstState(a.page);
  await a.page.evaluate(() => NurihamStore.ready());
  let rows = rowsOf(await waitForRead(() => recordsText(a.page), (csv) => rowsOf(csv).length > 0,
    "the reloaded tab's session stored"));
  assert.equal(rows.length, 1);
  assert.deepEqual(rows[0].slice(7), ["2", "0", "0", "0", "2"], "the first tab's two answers");
  assert.deepEqual((await journals(a.page)).map((j) => j.tab), [bJournal.tab],
    "the live tab's journal is still there");

  // The live tab goes on and ends its session: its own row, and no journal.
  await b.page.bringToFront();
  await b.page.keyboard.press("Escape");
  await waitForState(b.page, (s) => s.menuVisible);
  rows = rowsOf(await waitForRead(() => recordsText(b.page), (csv) => rowsOf(csv).length > 1,
    "the live tab's session stored"));
  assert.equal(rows.length, 2);
  assert.deepEqual(rows[1].slice(7), ["1", "0", "0", "0", "1"]);
  assert.deepEqual(await journals(b.page), []);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test("rows stored by an earlier page are brought over once, in order, each on a line of its own", async () => {
  const probe = await openPage(web.browser, web.server.url);
  const file = await recordsPath(probe.page);
  await probe.context.close();

  const context = await newContext();
  const blank = await context.newPage();
  await blank.goto(web.server.url + "style.css");
  const old = [
    `${GAME},completed,2025-03-14T10:02:07,2025-03-14T10:31:55,1788,ko,0,171,9,0,0,171\r\n`,
    `${GAME},stopped,2025-03-14T11:00:00,2025-03-14T11:03:21,201,ko,0,7,2,0,0,7\r\n`,
    // the same row again: a second session that ended in the same second
    `${GAME},stopped,2025-03-14T11:00:00,2025-03-14T11:03:21,201,ko,0,7,2,0,0,7\r\n`,
    `"${GAME}, ""x""\r\ny",stopped,2025-03-15T09:00:00,2025-03-15T09:00:30,30,ko,0,1,0,0,0,1`,
  ];
  await writeOldRecordsFile(blank, file, HEADER + old.join(""));
  // Two tabs open together; they bring the rows over once between them.
  const [a, b] = await Promise.all([
    openPage(web.browser, web.server.url, { context }),
    openPage(web.browser, web.server.url, { context }),
  ]);
  await Promise.all([a.page.evaluate(() => NurihamStore.ready()), b.page.evaluate(() => NurihamStore.ready())]);
  const expected = HEADER + old.slice(0, 3).join("") + old[3] + "\r\n";
  assert.equal(await recordsText(a.page), expected);
  assert.equal(await recordsText(b.page), expected);

  // A new session follows them, and a reload brings nothing over again.
  await a.page.click("#start-button");
  await waitForState(a.page, isStudy);
  await a.page.keyboard.press("Escape");
  await waitForState(a.page, (s) => s.menuVisible);
  await a.page.reload();
  await waitForFirstState(a.page);
  const csv = await download(a.page);
  assert.ok(csv.startsWith(expected));
  assert.equal(csv.split("\r\n").length, expected.split("\r\n").length + 1, "one row more");
  assert.match(csv.slice(expected.length), new RegExp(`^${GAME},stopped,[^\\r\\n]*\\r\\n$`));
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test("without Web Locks no journal is kept, and without IndexedDB rows are kept for the visit", async () => {
  const cases = [
    ["no Web Locks", () => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined }), true],
    ["no IndexedDB", () => Object.defineProperty(window, "indexedDB", { get: () => undefined }), false],
  ];
  for (const [name, remove, stored] of cases) {
    const context = await newContext();
    await context.addInitScript(remove);
    const { page, errors } = await openPage(web.browser, web.server.url, { context });
    await startAndAnswer(page, [true, false]);
    await page.waitForTimeout(300);
    if (stored) assert.deepEqual(await journals(page), [], `${name}: no journal`);
    assert.equal(await recordsText(page), "", `${name}: no row while the session is under way`);
    await page.keyboard.press("Escape");
    await waitForState(page, (s) => s.menuVisible);
    const rows = rowsOf(await download(page));
    assert.equal(rows.length, 1, name);
    assert.deepEqual(rows[0].slice(1, 2).concat(rows[0].slice(7)), ["stopped", "1", "1", "0", "0", "1"], name);
    if (stored) {
      // The row is in IndexedDB: a new page shows it.
      const again = await openPage(web.browser, web.server.url, { context });
      assert.equal(rowsOf(await recordsText(again.page)).length, 1, name);
    }
    assert.deepEqual(errors, [], name);
    await context.close();
  }
});
