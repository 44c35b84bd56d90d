// The page for keyboard and assistive technology, in headless Chromium: the
// Tab order and a whole level by keys, the answers and announcements as a
// screen reader gets them, axe-core on every screen, the guide's text and
// scrolling, and the focus outline's contrast.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  browserFixture, openPage, waitForState, RIGHT, RIGHT_TOAST, WRONG_TOAST,
  isQuestion, isStudy, feedbackHistory, waitForAnswer, recordsText, axNodes, seriousAxeProblems,
  contrast, questionNumber,
  waitForRecords,
} from "./support.mjs";

const web = browserFixture();

const focused = (page) => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);

// Arrow keys from the first answer (top left of two columns) to each answer.
const ARROWS = [[], ["ArrowRight"], ["ArrowDown"], ["ArrowRight", "ArrowDown"]];

// From the study screen of level 1 with the game focused: every question
// answered by arrows and Enter, right but for the last.
async function playLevelByKeys(page) {
  await page.keyboard.press("Space");
  for (let q = 0; q < 6; q++) {
    await waitForState(page, questionNumber, `문항 ${q + 1} / 6`);
    const pick = q === 5 ? (RIGHT[q] + 1) % 4 : RIGHT[q];
    for (const key of ARROWS[pick]) await page.keyboard.press(key);
    await page.waitForSelector(`#answer-${pick}[aria-current=true]`);
    await page.keyboard.press("Enter");
    await waitForAnswer(page, q + 1);
  }
  return waitForState(page, (s) => s.modalVisible);
}

test("keyboard only: the menu's buttons in order, a whole level by keys, the summary's 메인으로", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url, { viewport: { width: 1280, height: 800 } });
  assert.equal(await focused(page), "start-button", "the menu opens on its start button");
  const order = [];
  for (let i = 0; i < 3; i++) {
    await page.keyboard.press("Tab");
    order.push(await focused(page));
  }
  assert.deepEqual(order, ["guide-button", "history-button", "records-button"]);

  // Each button works from the keyboard, and focus comes back to it.
  await page.keyboard.press("Enter"); // 기록 내려받기, with nothing stored yet
  // The note comes once the stored records have been read, a promise later.
  await page.waitForFunction(() => document.querySelector("#records-note").textContent !== "");
  assert.equal(await page.locator("#records-note").textContent(), "아직 저장된 기록이 없습니다.");
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Enter"); // 지난 기록
  await page.waitForSelector("#history:not([hidden])");
  assert.equal(await focused(page), "history-close");
  await page.keyboard.press("Escape");
  await page.waitForSelector("#history[hidden]", { state: "attached" });
  assert.equal(await focused(page), "history-button");
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Space"); // 게임 안내
  await waitForState(page, (s) => s.modalVisible && s.modalTitle === "게임 안내");
  assert.equal(await focused(page), "modal-primary");
  await page.keyboard.press("Enter");
  await waitForState(page, (s) => s.menuVisible);
  assert.equal(await focused(page), "guide-button", "back on the button that opened the guide");
  await page.keyboard.press("Shift+Tab");
  assert.equal(await focused(page), "start-button");
  await page.keyboard.press("Enter");

  await waitForState(page, isStudy);
  assert.equal(await focused(page), "canvas", "the game has the keys once play starts");
  const summary = await playLevelByKeys(page);
  assert.deepEqual(await feedbackHistory(page), [...Array(5).fill(RIGHT_TOAST), WRONG_TOAST]);
  assert.deepEqual(summary.modalLines, ["이번 단계 점수 5 / 6"]);
  assert.equal(await focused(page), "modal-primary");
  await page.keyboard.press("Tab");
  assert.equal(await focused(page), "modal-secondary");
  assert.equal(await page.locator("#modal-secondary").textContent(), "메인으로");
  await page.keyboard.press("Enter");
  await waitForState(page, (s) => s.menuVisible);
  assert.equal(await focused(page), "start-button");
  // 메인으로 on the summary ends the session; its row is stored a promise later.
  await waitForRecords(page, /,stopped,/);
  assert.deepEqual(errors, []);
  await context.close();
});

test("Tab leaves the game for the answers and comes back; Escape from an answer leaves play", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  await page.keyboard.press("Enter");
  await waitForState(page, isStudy);
  await page.keyboard.press("Space");
  await waitForState(page, isQuestion);
  const order = [];
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press("Tab");
    order.push(await focused(page));
  }
  assert.deepEqual(order, ["answer-0", "answer-1", "answer-2", "answer-3"]);
  for (let i = 0; i < 4; i++) await page.keyboard.press("Shift+Tab");
  assert.equal(await focused(page), "canvas");
  // Arrows still reach the game after the round trip.
  await page.keyboard.press("ArrowDown");
  await page.waitForSelector("#answer-2[aria-current=true]");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Escape");
  await waitForState(page, (s) => s.menuVisible);
  await waitForRecords(page, /,stopped,/);
  assert.deepEqual(await feedbackHistory(page), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a question for assistive technology: named answer buttons, the ringed one current, one announcement a screen", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  // Every text the polite announcer takes, as it takes it.
  await page.evaluate(() => {
    window.__said = [];
    const region = document.getElementById("announcer");
    new MutationObserver(() => {
      if (region.textContent) window.__said.push({ text: region.textContent, items: [...region.querySelectorAll("li")].map((li) => li.textContent) });
    }).observe(region, { childList: true, subtree: true, characterData: true });
  });
  const said = () => page.evaluate(() => window.__said);
  assert.equal(await page.locator("#announcer").getAttribute("aria-live"), "polite");

  await page.keyboard.press("Enter");
  await waitForState(page, isStudy);
  await page.waitForFunction(() => window.__said.length === 1);
  assert.deepEqual((await said())[0].items, ["두부", "양파", "김"], "the study list is announced as a list");
  assert.match((await said())[0].text, /^오늘 장볼 것을 외워 보세요/);

  await page.keyboard.press("Space");
  await waitForState(page, isQuestion);
  await page.waitForFunction(() => window.__said.length === 2);
  assert.equal((await said())[1].text, "문항 1 / 6. 누리함에 있던 것은 무엇일까요?");

  let nodes = await axNodes(page);
  assert.deepEqual(
    nodes.filter((n) => n.role === "button").map((n) => n.name),
    ["사과, 1 / 4", "두부, 2 / 4", "우산, 3 / 4", "라면, 4 / 4"],
  );
  const game = () => nodes.find((n) => n.role === "application");
  assert.equal(game().props.activedescendant[0].idref, "answer-0");
  assert.deepEqual(
    await page.$$eval("button.answer", (bs) => bs.map((b) => b.getAttribute("aria-current"))),
    ["true", null, null, null],
  );
  await page.keyboard.press("ArrowDown");
  await page.waitForSelector("#answer-2[aria-current=true]");
  nodes = await axNodes(page);
  assert.equal(game().props.activedescendant[0].idref, "answer-2");
  assert.equal(await page.locator("button.answer[aria-current]").count(), 1);

  // How many answers say they take no answer on the first frame of the
  // feedback (watched from before the answer, so it cannot be missed).
  await page.evaluate(() => {
    window.__disabled = null;
    const watch = () => {
      if (document.querySelector("#toast .toast-box").hidden) return requestAnimationFrame(watch);
      window.__disabled = document.querySelectorAll("#blocks button.answer[aria-disabled=true]").length;
    };
    requestAnimationFrame(watch);
  });
  // A screen reader's activation (a click on the element itself, not a
  // pointer over it) answers that answer, not the ringed one.
  await page.getByRole("button", { name: "두부, 2 / 4" }).dispatchEvent("click");
  let feedback = await waitForAnswer(page, 1);
  assert.equal(feedback.toastText, RIGHT_TOAST);
  assert.deepEqual(feedback.rightLines, ["점수 1"]);
  await page.waitForFunction(() => window.__disabled !== null);
  assert.equal(await page.evaluate(() => window.__disabled), 4, "no answers taken during the feedback");

  // Tab and Enter on an answer button answer it too.
  await waitForState(page, questionNumber, "문항 2 / 6");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), "양파, 1 / 4");
  await page.keyboard.press("Enter");
  feedback = await waitForAnswer(page, 2);
  assert.equal(feedback.toastText, RIGHT_TOAST);
  assert.deepEqual(feedback.rightLines, ["점수 2"]);
  // Answering a third one with Tab + Enter shows that the ring and the
  // answer buttons are told apart: the focused button decides.
  await waitForState(page, questionNumber, "문항 3 / 6");
  assert.equal(await focused(page), "answer-0", "focus stays on the answers");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  feedback = await waitForAnswer(page, 3);
  assert.equal(feedback.toastText, WRONG_TOAST, "the second answer, 오이, is wrong");

  await waitForState(page, questionNumber, "문항 4 / 6");
  await page.waitForFunction(() => window.__said.length >= 5);
  assert.deepEqual(
    (await said()).slice(2).map((x) => x.text),
    ["문항 2 / 6. 누리함에 있던 것은 무엇일까요?", "문항 3 / 6. 누리함에 있던 것은 무엇일까요?",
      "문항 4 / 6. 조금 전 목록에 있던 것은 무엇일까요?"],
    "each question once, and nothing else",
  );
  assert.deepEqual(errors, []);
  await context.close();
});

test("axe-core finds nothing serious on the menu, a question, a summary, the guide and the records view", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  const problems = {};
  problems.menu = await seriousAxeProblems(page);
  await page.click("#guide-button");
  await waitForState(page, (s) => s.modalVisible);
  problems.guide = await seriousAxeProblems(page);
  await page.click("#modal-primary");
  await waitForState(page, (s) => s.menuVisible);
  await page.click("#history-button");
  problems.emptyRecords = await seriousAxeProblems(page);
  await page.click("#history-close");

  await page.click("#start-button");
  await waitForState(page, isStudy);
  problems.study = await seriousAxeProblems(page);
  await page.keyboard.press("Space");
  await waitForState(page, isQuestion);
  problems.question = await seriousAxeProblems(page);
  await page.keyboard.press("Enter");
  await waitForAnswer(page, 1);
  problems.feedback = await seriousAxeProblems(page);
  for (let q = 1; q < 6; q++) {
    await waitForState(page, questionNumber, `문항 ${q + 1} / 6`);
    await page.keyboard.press("Enter");
  }
  await waitForState(page, (s) => s.modalVisible);
  problems.summary = await seriousAxeProblems(page);
  await page.click("#modal-secondary");
  await waitForState(page, (s) => s.menuVisible);
  await page.click("#history-button");
  await page.waitForSelector("#history table");
  problems.records = await seriousAxeProblems(page);

  for (const [screen, list] of Object.entries(problems)) assert.deepEqual(list, [], screen);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the guide shows the catalogue's guide text in Korean, scrolled by wheel, keys and touch", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url, { hasTouch: true });
  await page.click("#guide-button");
  await waitForState(page, (s) => s.modalVisible && s.modalKicker === "GUIDE");
  assert.equal(await page.locator("#modal-kicker").textContent(), "도움말", "a Korean heading");

  const catalogue = await page.evaluate(() => Module.UTF8ToString(Module._nuriham_guide_text()));
  const lines = catalogue.split("\n").slice(0, -1);
  assert.equal(lines.length, 18);
  assert.equal(lines[8], "조작 방법");
  // Every non-empty line of the catalogue's text, in order, is on screen
  // (list items without their "- ").
  const shown = await page.$$eval("#modal-guide p, #modal-guide h3, #modal-guide li", (els) => els.map((e) => e.textContent));
  assert.deepEqual(shown, lines.filter((l) => l !== "").map((l) => l.replace(/^- /, "")));
  assert.equal(await page.locator("#modal-guide h3").count(), 2, "its two sections have headings");
  assert.equal(await page.locator("#modal-guide li").count(), 8);
  const size = await page.$eval("#modal-guide", (e) => parseFloat(getComputedStyle(e).fontSize));
  assert.ok(size >= 36, `large type (${size} stage px)`);

  const guide = page.locator("#modal-guide");
  assert.ok(await guide.evaluate((e) => e.scrollHeight > e.clientHeight), "more text than room: it scrolls");
  // The scroll position once it has moved past `from` and come to rest (wheel
  // and keys scroll smoothly, and the scroll may start a few frames after the
  // input under load). If it never moves, the position it kept.
  const settled = async (from) => {
    await page
      .waitForFunction((f) => document.querySelector("#modal-guide").scrollTop > f, from, { timeout: 5000 })
      .catch(() => {});
    let last = -1;
    const deadline = Date.now() + 10000;
    for (;;) {
      const now = await guide.evaluate((e) => e.scrollTop);
      if (now === last) return now;
      if (Date.now() > deadline) assert.fail(`the guide kept scrolling for 10 s; last at ${now}`);
      last = now;
      await page.waitForTimeout(150);
    }
  };
  const box = await guide.boundingBox();
  const x = Math.round(box.x + box.width / 2);
  const y = Math.round(box.y + box.height * 0.8);

  // A finger dragged up the text.
  const cdp = await context.newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  for (let i = 1; i <= 10; i++) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y: y - 20 * i }] });
  }
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const byTouch = await settled(0);
  assert.ok(byTouch > 0, "a touch drag scrolls the text");

  await page.mouse.move(x, y);
  await page.mouse.wheel(0, 200);
  const byWheel = await settled(byTouch);
  assert.ok(byWheel > byTouch, "the wheel scrolls the text");

  await guide.focus();
  await page.keyboard.press("PageDown");
  assert.ok((await settled(byWheel)) > byWheel, "Page Down scrolls the text");

  // Escape from anywhere in the dialog leaves the guide.
  await page.keyboard.press("Escape");
  await waitForState(page, (s) => s.menuVisible);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the keyboard focus outline stands out 3:1 from what surrounds it", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  const outline = () => page.evaluate(() => {
    const s = getComputedStyle(document.activeElement);
    return { color: s.outlineColor, width: parseFloat(s.outlineWidth), style: s.outlineStyle };
  });
  const cases = [];
  // On the menu's paper, from the keyboard.
  await page.keyboard.press("Tab");
  cases.push({ where: "menu", ...(await outline()), around: await page.$eval("#menu", (e) => getComputedStyle(e).backgroundColor) });
  // On a dialog's white card.
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  await waitForState(page, (s) => s.modalVisible);
  assert.equal(await focused(page), "modal-primary");
  cases.push({ where: "dialog", ...(await outline()), around: await page.$eval("#modal .card", (e) => getComputedStyle(e).backgroundColor) });
  await page.keyboard.press("Enter");
  await waitForState(page, (s) => s.menuVisible);
  // On the game's own background, round an answer button.
  await page.focus("#start-button");
  await page.keyboard.press("Enter");
  await waitForState(page, isStudy);
  await page.keyboard.press("Space");
  await waitForState(page, isQuestion);
  await page.keyboard.press("Tab");
  const gameBackground = await page.evaluate(() => {
    const [r, g, b] = document.getElementById("canvas").getContext("2d").getImageData(720, 574, 1, 1).data;
    return `rgb(${r}, ${g}, ${b})`;
  });
  cases.push({ where: "answer", ...(await outline()), around: gameBackground });

  for (const c of cases) {
    assert.equal(c.style, "solid", c.where);
    assert.ok(c.width >= 4, `${c.where}: ${c.width} px`);
    const ratio = contrast(c.color, c.around);
    assert.ok(ratio >= 3, `${c.where}: ${c.color} on ${c.around} is ${ratio.toFixed(2)}:1`);
  }
  assert.deepEqual(errors, []);
  await context.close();
});
