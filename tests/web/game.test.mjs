// The browser game in headless Chromium: the payloads the page receives, a
// whole level by touch and by mouse, the records kept across a reload, the
// guide, and the page bridge's resilience.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import {
  browserFixture, openPage, lastState, waitForState, recordStates,
  RIGHT, RIGHT_TOAST, WRONG_TOAST, isQuestion, isStudy, frames, clientPoint, blockCenter,
  feedbackHistory, axNodes, recordsText, waitForStoredRows, waitForPage,
  waitForFirstState,
} from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const expected = (name) => fs.readFileSync(path.join(here, "expected", name), "utf8");
const SHOTS = path.resolve(here, "../../build-web/screenshots");
fs.mkdirSync(SHOTS, { recursive: true });

const web = browserFixture();

async function playLevelOne(page, press) {
  for (let q = 0; q < 6; q++) {
    const question = await waitForState(page, isQuestion);
    assert.equal(question.leftLines[1], `문항 ${q + 1} / 6`);
    const scoreBefore = question.rightLines[0];
    const pick = q === 5 ? (RIGHT[q] + 1) % 4 : RIGHT[q]; // the last answer wrong
    const target = blockCenter(question, pick + 1);
    await press(target.x, target.y);
    const feedback = await waitForState(page, (s) => s.toastText !== "");
    const right = q < 5;
    assert.equal(feedback.toastText, right ? RIGHT_TOAST : WRONG_TOAST);
    assert.equal(await page.locator("#toast").textContent(), feedback.toastText);
    const n = Number(scoreBefore.split(" ")[1]) + (right ? 1 : 0);
    assert.equal(feedback.rightLines[0], `점수 ${n}`, "one press counts one answer");
    if (q === 0) await page.screenshot({ path: path.join(SHOTS, "feedback.png") });
  }
}

test("the menu payload reaches the page exactly", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  const states = await page.evaluate(() => window.__states);
  assert.equal(states[0], expected("menu.json"));
  assert.equal(await page.locator("#menu").isVisible(), true);
  assert.equal(await page.locator("#canvas").evaluate((c) => getComputedStyle(c).pointerEvents), "none");
  await page.screenshot({ path: path.join(SHOTS, "menu.png") });
  assert.deepEqual(errors, []);
  await context.close();
});

test("the question screen of level 1 reaches the page exactly", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  await page.click("#start-button");
  const study = await waitForState(page, (s) => s.hudVisible && s.leftLines.length === 1);
  assert.deepEqual(study.leftLines, ["단계 1"]);
  assert.deepEqual(study.contentBlocks.slice(1, 4).map((b) => b.text), ["두부", "양파", "김"]);
  await page.screenshot({ path: path.join(SHOTS, "study.png") });
  await page.keyboard.press("Space");
  await waitForState(page, isQuestion);
  const text = await page.evaluate(() => window.__states[window.__states.length - 1]);
  assert.equal(text, expected("question.json"));
  // The texts are drawn by the page over the canvas, as text.
  const words = await page.locator("#blocks .block").allTextContents();
  assert.deepEqual(words, ["누리함에 있던 것은 무엇일까요?", "사과", "두부", "우산", "라면"]);
  assert.equal(await page.locator("#hud").textContent().then((t) => t.includes("문항 1 / 6")), true);
  await page.screenshot({ path: path.join(SHOTS, "question.png") });
  assert.deepEqual(errors, []);
  await context.close();
});

test("a whole level by touch; 'menu' on the summary keeps one stopped row across a reload", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url, {
    hasTouch: true,
    isMobile: true,
    viewport: { width: 1024, height: 768 },
  });
  await page.tap("#start-button");
  const study = await waitForState(page, isStudy);
  assert.ok(study.contentBlocks.length > 0);
  // Tap the study screen where the first answer button will be: a tap that
  // acted twice would also answer the first question (wrongly), which the
  // answers taken at the end show.
  const at = await clientPoint(page, 160 + 274, 436 + 63);
  await page.touchscreen.tap(at.x, at.y);

  await playLevelOne(page, async (x, y) => {
    const p = await clientPoint(page, x, y);
    await page.touchscreen.tap(p.x, p.y);
  });
  const summary = await waitForState(page, (s) => s.modalVisible);
  assert.deepEqual(await feedbackHistory(page), [...Array(5).fill(RIGHT_TOAST), WRONG_TOAST],
    "six answers, one per tap, and the study tap none");
  assert.equal(summary.modalTitle, "단계를 마쳤습니다");
  assert.deepEqual(summary.modalLines, ["이번 단계 점수 5 / 6"]);
  assert.deepEqual(await page.locator("#modal-lines li").allTextContents(), ["이번 단계 점수 5 / 6"]);
  assert.equal(await page.locator("#modal-primary").textContent(), "다음 단계");
  // Assistive technology reads the result with the dialog as it opens.
  const dialog = (await axNodes(page)).find((n) => n.role === "dialog");
  assert.equal(dialog.name, "단계를 마쳤습니다");
  assert.match(dialog.description, /이번 단계 점수 5 \/ 6/);
  await page.screenshot({ path: path.join(SHOTS, "level-summary.png") });

  await page.tap("#modal-secondary"); // 메인으로
  await waitForState(page, (s) => s.menuVisible);
  // The row goes to IndexedDB in the background; wait for it before reloading.
  assert.equal((await waitForStoredRows(page, 1)).length, 2);

  await page.reload();
  await waitForFirstState(page);
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#records-button")]);
  assert.equal(download.suggestedFilename(), "morvik_30_word_list_delayed_recall_sessions.csv");
  // The session file's form: the header and one row, each ended by CR LF.
  const text = fs.readFileSync(await download.path(), "utf8");
  assert.match(
    text,
    new RegExp(
      "^game,status,started_at,ended_at,duration_seconds,language,levels_cleared,correct_actions," +
        "wrong_actions,hints_used,restarts,score\\r\\n" +
        "morvik_30_word_list_delayed_recall,stopped,\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d," +
        "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d,\\d+,ko,\\d+,5,1,0,0,5\\r\\n$",
    ),
  );
  assert.deepEqual(errors, []);
  await context.close();
});

test("a whole level by mouse; 'next' on the summary starts level 2", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url, {
    viewport: { width: 1280, height: 720 },
  });
  await page.click("#start-button");
  await waitForState(page, (s) => s.hudVisible && s.leftLines.length === 1);
  const centre = await clientPoint(page, 720, 450);
  await page.mouse.click(centre.x, centre.y);
  await playLevelOne(page, async (x, y) => {
    const p = await clientPoint(page, x, y);
    await page.mouse.click(p.x, p.y);
  });
  await waitForState(page, (s) => s.modalVisible && s.primaryAction === "next");
  await page.click("#modal-primary");
  const level2 = await waitForState(page, (s) => s.hudVisible);
  assert.deepEqual(level2.leftLines, ["단계 2"]);
  assert.equal(level2.centerLine, "누리함을 외워 보세요.");
  assert.deepEqual(errors, []);
  await context.close();
});

test("the guide opens from the menu and its button closes it", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  await page.click("#guide-button");
  const guide = await waitForState(page, (s) => s.modalVisible);
  assert.equal(guide.modalTitle, "게임 안내");
  assert.equal(await page.locator("#modal-title").textContent(), "게임 안내");
  assert.equal(await page.locator("#modal-secondary").isVisible(), false);
  await page.screenshot({ path: path.join(SHOTS, "guide.png") });
  await page.click("#modal-primary");
  const menu = await waitForState(page, (s) => s.menuVisible);
  assert.equal(JSON.stringify(menu), JSON.stringify(JSON.parse(expected("menu.json"))));
  assert.equal(await page.locator("#menu").isVisible(), true);

  // By keyboard: the guide's button has the focus; Escape leaves the guide,
  // Enter on the focused start button starts once.
  await page.click("#guide-button");
  await waitForState(page, (s) => s.modalVisible);
  assert.equal(await page.evaluate(() => document.activeElement.id), "modal-primary");
  await page.keyboard.press("Escape");
  await waitForState(page, (s) => s.menuVisible);
  await page.focus("#start-button");
  await page.keyboard.press("Enter");
  const study = await waitForState(page, (s) => s.hudVisible);
  assert.deepEqual(study.leftLines, ["단계 1"]);
  assert.equal(study.contentBlocks[0].text, "오늘 장볼 것을 외워 보세요");
  // Had Enter also passed the study screen, this Space would answer the
  // first question, and the arrow after it (ignored during the feedback)
  // would never move the ring.
  await page.keyboard.press("Space");
  await waitForState(page, isQuestion);
  await page.keyboard.press("ArrowRight");
  await page.waitForSelector("#answer-1[aria-current=true]");
  assert.deepEqual(await feedbackHistory(page), [], "no answer was taken");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a page that sets its object up late gets the screen at once, and an unchanged screen only once", async () => {
  const context = await web.browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  // The page's object stays out of sight until the test says so.
  await page.addInitScript(() => {
    window.__states = [];
    window.__uiReady = false;
    let ui;
    Object.defineProperty(window, "__halvoGameUi", {
      configurable: true,
      get: () => (window.__uiReady ? ui : undefined),
      set(value) {
        const original = value.setState;
        value.setState = function (text) {
          window.__states.push(text);
          return original.call(this, text);
        };
        ui = value;
      },
    });
  });
  await page.goto(web.server.url);
  await waitForPage(page, () => window.Module && typeof Module._nuriham_records_path === "function", null,
    "the game's module", () => typeof window.Module);
  await frames(page, 30);
  assert.equal(await page.evaluate(() => window.__states.length), 0);

  await page.evaluate(() => {
    window.__uiReady = true;
  });
  await waitForPage(page, () => window.__states.length > 0, null,
    "the first setState once the page's object shows", () => window.__states.length);
  assert.deepEqual(await page.evaluate(() => window.__states), [expected("menu.json")]);
  await frames(page, 20);
  assert.equal(await page.evaluate(() => window.__states.length), 1, "twenty identical frames, one setState");
  await context.close();
});

test("a setState that throws once does not stop the game", async () => {
  const context = await web.browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.addInitScript(() => {
    window.__calls = [];
    let ui;
    Object.defineProperty(window, "__halvoGameUi", {
      configurable: true,
      get: () => ui,
      set(value) {
        const original = value.setState;
        value.setState = function (text) {
          window.__calls.push(text);
          if (window.__calls.length === 1) throw new Error("page not ready");
          return original.call(this, text);
        };
        ui = value;
      },
    });
  });
  await page.goto(web.server.url);
  await waitForPage(page, () => window.__calls.length === 1, null, "the first setState",
    () => window.__calls);
  await frames(page, 10);
  assert.equal(await page.evaluate(() => window.__calls.length), 1, "the failed text is not offered again");
  await page.locator("#canvas").focus();
  await page.keyboard.press("Space");
  await waitForPage(page, () => window.__calls.length === 2, null, "the study screen's setState",
    () => window.__calls);
  const state = JSON.parse(await page.evaluate(() => window.__calls[1]));
  assert.equal(state.hudVisible, true);
  assert.equal(await page.locator("#hud").isVisible(), true);
  assert.deepEqual(errors, []);
  await context.close();
});

test("closing the page finishes the session under way as stopped", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  await page.click("#start-button");
  await waitForState(page, (s) => s.hudVisible && s.leftLines.length === 1);
  await page.keyboard.press("Space");
  await waitForState(page, isQuestion);
  await page.keyboard.press("Space"); // answers the focused first option
  await waitForState(page, (s) => s.toastText !== "");
  assert.equal(await recordsText(page), "", "no row while the session is under way");
  await page.evaluate(() => window.dispatchEvent(new Event("beforeunload")));
  const rows = await waitForStoredRows(page, 1);
  assert.equal(rows.length, 2);
  assert.match(rows[1], /stopped/);
  assert.deepEqual(errors, []);
  await context.close();
});

// Starts a game, answers once and closes the page in the game's eyes, which
// finishes the session and writes its row.
async function playOneAndClose(page) {
  await page.click("#start-button");
  await waitForState(page, (s) => s.hudVisible && s.leftLines.length === 1);
  await page.keyboard.press("Space");
  await waitForState(page, isQuestion);
  await page.keyboard.press("Space");
  await waitForState(page, (s) => s.toastText !== "");
  await page.evaluate(() => window.dispatchEvent(new Event("beforeunload")));
}

test("two tabs of the page keep each other's rows", async () => {
  const context = await web.browser.newContext({ viewport: { width: 1440, height: 900 }, acceptDownloads: true });
  const a = await openPage(web.browser, web.server.url, { context });
  const b = await openPage(web.browser, web.server.url, { context }); // loaded before any row exists
  await playOneAndClose(a.page);
  assert.equal((await waitForStoredRows(a.page, 1)).length, 2, "the first tab's row is stored");
  await playOneAndClose(b.page);
  assert.equal((await waitForStoredRows(b.page, 2)).length, 3, "the second tab's row is added, not put in place of the first");

  const c = await openPage(web.browser, web.server.url, { context });
  const [download] = await Promise.all([c.page.waitForEvent("download"), c.page.click("#records-button")]);
  const rows = fs.readFileSync(await download.path(), "utf8").trim().split(/\r?\n/);
  assert.equal(rows.length, 3, "a header and both tabs' rows");
  assert.match(rows[1], /stopped/);
  assert.match(rows[2], /stopped/);
  assert.deepEqual([...a.errors, ...b.errors, ...c.errors], []);
  await context.close();
});

test("odd or failing answers from consumeAction are no action", async () => {
  const context = await web.browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.addInitScript(recordStates);
  // Before the page's own pending words, the game is handed odd values and
  // calls that throw, one a frame.
  await page.addInitScript(() => {
    const odd = [
      () => false,
      () => "",
      () => 0,
      () => null,
      () => undefined,
      () => true,
      () => 7,
      () => ({ toString() { throw new Error("no text"); } }),
      () => { throw new Error("page busy"); },
      () => "START",
    ];
    window.__oddLeft = odd.length;
    // Patched the moment the page puts its object in place (through the
    // state recorder's setter), so no frame asks the page's own first.
    const recorder = Object.getOwnPropertyDescriptor(window, "__halvoGameUi");
    Object.defineProperty(window, "__halvoGameUi", {
      configurable: true,
      get: recorder.get,
      set(ui) {
        if (ui && typeof ui.consumeAction === "function" && !ui.__odd) {
          const original = ui.consumeAction;
          ui.consumeAction = function () {
            if (odd.length) {
              window.__oddLeft = odd.length - 1;
              return odd.shift()();
            }
            return original.call(this);
          };
          ui.__odd = true;
        }
        recorder.set.call(window, ui);
      },
    });
  });
  await page.goto(web.server.url);
  await waitForPage(page, () => window.__oddLeft === 0, null, "every odd value handed to the game",
    () => window.__oddLeft);
  await frames(page, 5);
  assert.equal(await page.evaluate(() => window.__states.length), 1, "still the menu, sent once");
  assert.equal((await lastState(page)).menuVisible, true);
  await page.click("#start-button");
  await waitForState(page, (s) => s.hudVisible);
  assert.deepEqual(errors, []);
  await context.close();
});

// Counts the game's reads of the page's actions; a word put in
// window.__handOver is handed to the game at its next read, as a page of
// its own would hand it over, with no event on the page.
function countReads() {
  const ui = window.__halvoGameUi;
  const original = ui.consumeAction;
  window.__reads = 0;
  window.__handOver = null;
  ui.consumeAction = function () {
    window.__reads += 1;
    if (window.__handOver) {
      const word = window.__handOver;
      window.__handOver = null;
      return word;
    }
    return original.call(this);
  };
}

const readsOver = async (page, n) => {
  const before = await page.evaluate(() => window.__reads);
  await frames(page, n);
  return (await page.evaluate(() => window.__reads)) - before;
};

test("an idle game still reads the page, and a tap, a key or a page's word is taken at once", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url, { hasTouch: true });
  await page.evaluate(countReads);
  // The menu sits still: the game stops running on every animation frame
  // but keeps reading the page's actions now and then.
  await frames(page, 60);
  const idleReads = await readsOver(page, 60);
  assert.ok(idleReads >= 1 && idleReads < 30, `${idleReads} reads over 60 animation frames`);

  // A word the page hands over with no event is read while idle.
  await page.evaluate(() => { window.__handOver = "start"; });
  await waitForState(page, isStudy);
  await page.waitForFunction(() => window.__handOver === null);

  // Idle on the study screen: a key is handled in the next frames.
  await frames(page, 60);
  assert.ok((await readsOver(page, 60)) < 30, "idle on the study screen");
  await page.keyboard.press("Space");
  await frames(page, 3);
  const question = await lastState(page);
  assert.ok(isQuestion(question), "the key passed the study screen at once");

  // Idle on the question: a tap on the right answer is answered at once.
  await frames(page, 60);
  assert.ok((await readsOver(page, 60)) < 30, "idle on the question");
  const at = blockCenter(question, RIGHT[0] + 1);
  const p = await clientPoint(page, at.x, at.y);
  await page.touchscreen.tap(p.x, p.y);
  await frames(page, 3);
  assert.equal((await lastState(page)).toastText, RIGHT_TOAST, "the tap answered at once");
  // While the feedback counts down the game runs on every frame.
  assert.ok((await readsOver(page, 20)) >= 10, "busy during the feedback");
  assert.deepEqual(await feedbackHistory(page), [RIGHT_TOAST]);
  assert.deepEqual(errors, []);
  await context.close();
});
