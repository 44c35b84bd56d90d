// The records view ("지난 기록") in headless Chromium: the sessions of the
// game's own session file in the table and the chart, the CSV parser on
// quoted fields, and the view without records.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  browserFixture, openPage, waitForState, RIGHT, isQuestion, isStudy, clientPoint,
  blockCenter, waitForAnswer, recordsText, axNodes, replaceStoredRows, recordsPath, writeOldRecordsFile,
  waitForStoredRows,
} from "./support.mjs";

const web = browserFixture();

const HEADER =
  "game,status,started_at,ended_at,duration_seconds,language,levels_cleared,correct_actions,wrong_actions,hints_used,restarts,score\r\n";
const GAME = "morvik_30_word_list_delayed_recall";
const FINISHED = [
  `${GAME},completed,2025-03-14T10:02:07,2025-03-14T10:31:55,1788,ko,0,171,9,0,0,171\r\n`,
  `${GAME},completed,2025-03-16T14:05:00,2025-03-16T14:33:00,1680,ko,0,175,5,0,0,175\r\n`,
];

// Puts the rows of the CSV `text` in place of every stored session.
const writeRecords = replaceStoredRows;

async function openView(page) {
  await page.click("#history-button");
  await page.waitForSelector("#history:not([hidden])");
}

async function closeView(page) {
  await page.click("#history-close");
  await page.waitForSelector("#history[hidden]", { state: "attached" });
}

// The table's body rows as the cells' texts.
const tableRows = (page) =>
  page.$$eval("#history tbody tr", (rows) =>
    rows.map((r) => [...r.querySelectorAll("th, td")].map((c) => c.textContent)));

test("after two finished games and one stopped, the table and the chart show exactly them", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  await writeRecords(page, HEADER + FINISHED.join(""));
  // The stopped one is played: one right answer, then Escape.
  await page.click("#start-button");
  await waitForState(page, isStudy);
  await page.keyboard.press("Space");
  const question = await waitForState(page, isQuestion);
  const at = await clientPoint(page, ...Object.values(blockCenter(question, RIGHT[0] + 1)));
  await page.mouse.click(at.x, at.y);
  await waitForAnswer(page, 1);
  await page.keyboard.press("Escape");
  await waitForState(page, (s) => s.menuVisible);
  const stopped = (await waitForStoredRows(page, FINISHED.length + 1))[3].split(",");
  assert.equal(stopped[1], "stopped", "the game wrote its own row after the two");

  await openView(page);
  const [, date, hour, minute] = /^(\d{4}-\d{2}-\d{2})T(\d{2}):(\d{2})/.exec(stopped[2]);
  const [y, m, d] = date.split("-").map(Number);
  const weekday = "일월화수목금토"[new Date(y, m - 1, d).getDay()];
  const h = Number(hour);
  const time = `${h < 12 ? "오전" : "오후"} ${h % 12 || 12}시 ${Number(minute)}분`;
  assert.deepEqual(await tableRows(page), [
    [`${y}년 ${m}월 ${d}일 (${weekday}) ${time}`, "중간에 멈춤", "1문항 중 1개", "1분 미만"],
    ["2025년 3월 16일 (일) 오후 2시 5분", "끝까지 함", "180문항 중 175개", "28분"],
    ["2025년 3월 14일 (금) 오전 10시 2분", "끝까지 함", "180문항 중 171개", "30분"],
  ]);
  // For a screen reader it is a table with column and row headers.
  const nodes = await axNodes(page);
  assert.deepEqual(
    nodes.filter((n) => n.role === "columnheader").map((n) => n.name),
    ["날짜와 시각", "결과", "맞힌 문항", "걸린 시간"],
  );
  assert.equal(nodes.filter((n) => n.role === "rowheader").length, 3);
  // The chart: the finished games only, oldest first.
  assert.deepEqual(
    await page.$$eval("#history svg .point", (ps) => ps.map((p) => p.getAttribute("data-correct"))),
    ["171", "175"],
  );
  const chart = nodes.find((n) => n.role === "image");
  assert.match(chart.name, /끝까지 한 게임 2번/);
  assert.match(chart.name, /171개.*175개/);
  assert.equal(await page.locator("#history-device").textContent(), "기록은 이 기기에만 남고, 다른 곳으로 보내지 않습니다.");
  const view = nodes.find((n) => n.role === "dialog");
  assert.equal(view.name, "지난 기록");
  assert.match(view.description, /이 기기에만/);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the session file's CSV is read by its quoting rules", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  const cases = [
    ["plain rows, CR LF", "a,b,c\r\n1,2,3\r\n", [["a", "b", "c"], ["1", "2", "3"]]],
    ["commas and doubled quotes in quotes", '"x, y","say ""hi""",z\r\n', [["x, y", 'say "hi"', "z"]]],
    ["CR LF inside quotes, no line break at the end", '"one\r\ntwo",2\r\n3,4', [["one\r\ntwo", "2"], ["3", "4"]]],
    ["empty fields, LF only, a byte-order mark", "\ufeffa,\n,b\n", [["a", ""], ["", "b"]]],
    ["an empty quoted field", '""\r\n', [[""]]],
    ["a quote inside a plain field is kept", 'ab"c,d\r\n', [['ab"c', "d"]]],
  ];
  for (const [name, text, rows] of cases) {
    assert.deepEqual(await page.evaluate((t) => NurihamRecords.parseCsv(t), text), rows, name);
  }

  // A game key that needs quoting, a row without a start time, and a row
  // of another file shape around two good rows.
  const odd =
    HEADER +
    `"${GAME}, ""test""\r\nline",completed,2025-01-02T09:00:00,2025-01-02T09:20:00,1200,ko,0,170,10,0,0,170\r\n` +
    `${GAME},stopped,not-a-time,2025-01-03T10:00:00,5,ko,0,0,0,0,0,0\r\n` +
    "\r\n" +
    `${GAME},stopped,2025-01-03T23:59:59,2025-01-04T00:00:59,60,ko,0,3,4,0,0,3\r\n`;
  await writeRecords(page, odd);
  await openView(page);
  assert.deepEqual(await tableRows(page), [
    ["2025년 1월 3일 (금) 오후 11시 59분", "중간에 멈춤", "7문항 중 3개", "1분"],
    ["2025년 1월 2일 (목) 오전 9시 0분", "끝까지 함", "180문항 중 170개", "20분"],
  ]);
  await closeView(page);

  assert.deepEqual(errors, []);
  await context.close();
});

test("a session file kept by an earlier page, even one without its header, is read in the file's column order", async () => {
  const first = await openPage(web.browser, web.server.url);
  const file = await recordsPath(first.page);
  await first.context.close();
  // A file whose header was never written (an earlier logger added none to
  // an existing empty file).
  const context = await web.browser.newContext({ viewport: { width: 1440, height: 900 } });
  const blank = await context.newPage();
  await blank.goto(web.server.url + "style.css");
  await writeOldRecordsFile(blank, file, FINISHED[0]);
  const { page, errors } = await openPage(web.browser, web.server.url, { context });
  await openView(page);
  assert.deepEqual(await tableRows(page), [
    ["2025년 3월 14일 (금) 오전 10시 2분", "끝까지 함", "180문항 중 171개", "30분"],
  ]);
  assert.equal(await recordsText(page), HEADER + FINISHED[0], "the download gets its header");
  assert.deepEqual(errors, []);
  await context.close();
});

test("without records the view says so, and without a finished game the chart does", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  for (const [name, text] of [["no file", null], ["a header only", HEADER]]) {
    if (text !== null) await writeRecords(page, text);
    await openView(page);
    assert.equal(await page.locator(".history-empty-title").textContent(), "아직 저장된 기록이 없습니다.", name);
    assert.equal(await page.locator("#history table, #history svg").count(), 0, name);
    await closeView(page);
  }
  await writeRecords(page, HEADER + `${GAME},stopped,2025-03-14T11:00:00,2025-03-14T11:03:21,201,ko,0,7,2,0,0,7\r\n`);
  await openView(page);
  assert.deepEqual(await tableRows(page), [["2025년 3월 14일 (금) 오전 11시 0분", "중간에 멈춤", "9문항 중 7개", "3분"]]);
  assert.equal(await page.locator("#history svg").count(), 0);
  assert.match(await page.locator(".history-chart-empty").textContent(), /끝까지 한 게임이 없어/);
  assert.deepEqual(errors, []);
  await context.close();
});
