// The page's geometry on the screens it meets, in headless Chromium: the
// feedback toast against the answers, the size of the page's buttons on
// tablets, and a phone held upright, then turned sideways.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  browserFixture, openPage, waitForState, RIGHT, RIGHT_TOAST, WRONG_TOAST,
  isQuestion, isStudy, clientPoint, blockCenter, feedbackHistory, waitForAnswer, recordsText,
  contrast, questionNumber,
} from "./support.mjs";

const web = browserFixture();

const overlaps = (a, b) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

test("the toast: one line under the answers, right and wrong told apart by colour and mark", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url);
  await page.click("#start-button");
  await waitForState(page, isStudy);
  await page.keyboard.press("Space");
  // Two questions a size: the first answered right, the second wrong.
  const sizes = [[1440, 900], [1024, 768], [768, 1024]];
  const looks = {};
  for (let q = 0; q < 6; q++) {
    const [width, height] = sizes[Math.floor(q / 2)];
    await page.setViewportSize({ width, height });
    const question = await waitForState(page, questionNumber, `문항 ${q + 1} / 6`);
    const right = q % 2 === 0;
    const pick = right ? RIGHT[q] : (RIGHT[q] + 1) % 4;
    const at = await clientPoint(page, ...Object.values(blockCenter(question, pick + 1)));
    // Measured in the page on the first frame the toast shows (it lasts a
    // second): a watch set before the click cannot miss it.
    await page.evaluate(() => {
      window.__toastLook = null;
      const rect = (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      };
      const watch = () => {
        const box = document.querySelector("#toast .toast-box");
        if (box.hidden) {
          requestAnimationFrame(watch);
          return;
        }
        const text = box.querySelector(".toast-text");
        const range = document.createRange();
        range.selectNodeContents(text);
        const style = getComputedStyle(box);
        window.__toastLook = {
          text: text.textContent,
          box: rect(box),
          stage: rect(document.getElementById("canvas")),
          lines: new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size,
          background: style.backgroundColor,
          colour: style.color,
          mark: [...box.querySelectorAll(".toast-mark > *")]
            .filter((m) => getComputedStyle(m).display !== "none").map((m) => m.getAttribute("class")),
          markColour: getComputedStyle(box.querySelector(".toast-mark")).stroke,
        };
      };
      requestAnimationFrame(watch);
    });
    await page.mouse.click(at.x, at.y);
    const look = await (await page.waitForFunction(() => window.__toastLook, null, { timeout: 10000 })).jsonValue();
    assert.equal(look.text, right ? RIGHT_TOAST : WRONG_TOAST);

    const where = `${width}x${height} ${right ? "right" : "wrong"}`;
    const { box, stage } = look;
    for (let i = 1; i <= 4; i++) {
      const b = question.contentBlocks[i];
      const scale = stage.width / 1440;
      const answer = { x: stage.x + b.x * scale, y: stage.y + b.y * scale, width: b.w * scale, height: b.h * scale };
      assert.ok(!overlaps(box, answer), `${where}: the toast covers answer ${i}`);
    }
    assert.ok(box.x >= stage.x && box.x + box.width <= stage.x + stage.width + 0.5, `${where}: inside the stage`);
    assert.ok(box.y + box.height <= stage.y + stage.height + 0.5, `${where}: inside the stage`);
    assert.equal(look.lines, 1, `${where}: one line`);
    assert.ok(contrast(look.colour, look.background) >= 4.5, `${where}: text contrast`);
    assert.ok(contrast(look.markColour, look.background) >= 3, `${where}: mark contrast`);
    assert.equal(look.mark.length, 1, `${where}: one mark`);
    looks[right ? "right" : "wrong"] = look;
  }
  assert.notEqual(looks.right.background, looks.wrong.background);
  assert.deepEqual([looks.right.mark, looks.wrong.mark], [["mark-right"], ["mark-wrong"]]);
  assert.deepEqual(errors, []);
  await context.close();
});

// The page's own buttons on screen, with their height in CSS pixels.
const buttonHeights = (page) =>
  page.$$eval("button:not(.answer)", (bs) =>
    bs.filter((b) => b.offsetParent !== null && !b.closest("[inert]"))
      .map((b) => ({ id: b.id, height: b.getBoundingClientRect().height })));

test("the page's buttons are 48 CSS pixels tall or more on tablets, upright and sideways", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url, { hasTouch: true });
  const sizes = [[744, 1133], [768, 1024], [1024, 768], [820, 1180]];
  const seen = new Set();
  async function measure(screen) {
    for (const [width, height] of sizes) {
      await page.setViewportSize({ width, height });
      const buttons = await buttonHeights(page);
      assert.ok(buttons.length > 0, screen);
      for (const b of buttons) {
        seen.add(b.id);
        assert.ok(b.height >= 48, `${screen} at ${width}x${height}: #${b.id} is ${b.height.toFixed(1)} px`);
      }
    }
  }
  await measure("menu");
  await page.click("#guide-button");
  await waitForState(page, (s) => s.modalVisible);
  await measure("guide");
  await page.click("#modal-primary");
  await waitForState(page, (s) => s.menuVisible);
  await page.click("#history-button");
  await measure("records");
  await page.click("#history-close");
  await page.click("#start-button");
  await waitForState(page, isStudy);
  await page.keyboard.press("Space");
  for (let q = 0; q < 6; q++) {
    await waitForState(page, questionNumber, `문항 ${q + 1} / 6`);
    await page.keyboard.press("Enter");
  }
  await waitForState(page, (s) => s.modalVisible);
  await measure("level summary");
  // 다음 단계 closes the dialog and gives the keys back to the game.
  await page.focus("#modal-primary");
  await page.keyboard.press("Enter");
  await waitForState(page, (s) => s.hudVisible && s.leftLines[0] === "단계 2");
  assert.equal(await page.evaluate(() => document.activeElement.id), "canvas");
  assert.deepEqual([...seen].sort(), [
    "guide-button", "history-button", "history-close", "modal-primary", "modal-secondary",
    "records-button", "start-button",
  ]);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a phone held upright asks to be turned and keeps taps from the game; sideways, play goes on", async () => {
  const { context, page, errors } = await openPage(web.browser, web.server.url, {
    viewport: { width: 844, height: 390 },
    hasTouch: true,
    isMobile: true,
  });
  const turn = page.locator("#turn");
  assert.equal(await turn.isVisible(), false, "sideways: no notice");
  await page.tap("#start-button");
  await waitForState(page, isStudy);
  const centre = await clientPoint(page, 720, 450);
  await page.touchscreen.tap(centre.x, centre.y);
  const question = await waitForState(page, isQuestion);
  const statesBefore = await page.evaluate(() => window.__states.length);

  await page.setViewportSize({ width: 390, height: 844 });
  await turn.waitFor({ state: "visible" });
  assert.equal(await page.locator("#turn-title").textContent(), "휴대전화를 옆으로 돌려 주세요");
  assert.ok(await page.$eval("#turn-title", (e) => parseFloat(getComputedStyle(e).fontSize)) >= 32, "large type");
  assert.equal(await page.locator("#turn svg").count(), 1, "with a picture");
  assert.equal(await page.evaluate(() => document.activeElement.id), "turn");
  // A tap where a wrong answer is drawn, and the keys that would answer.
  const wrong = await clientPoint(page, ...Object.values(blockCenter(question, 1)));
  await page.touchscreen.tap(wrong.x, wrong.y);
  await page.keyboard.press("Enter");
  await page.keyboard.press("Escape");

  await page.setViewportSize({ width: 844, height: 390 });
  await turn.waitFor({ state: "hidden" });
  const right = await clientPoint(page, ...Object.values(blockCenter(question, RIGHT[0] + 1)));
  await page.touchscreen.tap(right.x, right.y);
  const feedback = await waitForAnswer(page, 1);
  assert.equal(feedback.toastText, RIGHT_TOAST);
  assert.deepEqual(feedback.leftLines, ["단계 1", "문항 1 / 6"], "the same question, still under way");
  assert.deepEqual(await feedbackHistory(page), [RIGHT_TOAST], "the taps and keys under the notice did nothing");
  const between = await page.evaluate((n) => window.__states.slice(n).map((t) => JSON.parse(t)), statesBefore);
  assert.ok(between.every((s) => s.hudVisible), "the game never left play");
  assert.equal(await recordsText(page), "", "the session was not ended");

  // A tablet held upright keeps playing.
  await page.setViewportSize({ width: 768, height: 1024 });
  await waitForState(page, questionNumber, "문항 2 / 6");
  assert.equal(await turn.isVisible(), false);
  assert.deepEqual(errors, []);
  await context.close();
});
