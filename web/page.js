// The host page of 누리함: scales the stage to the window, shows the state
// the game sends (menu, heads-up bar, toast, dialogs, text blocks), hands
// button presses back as action words, publishes the canvas metrics, and
// offers the session records as a view and as a CSV download. Loading the
// game itself is boot.js's part.
//
// Every game text is set with textContent: the page never parses game
// text as HTML.
(function () {
  "use strict";

  var STAGE_W = 1440;
  var STAGE_H = 900;

  var viewport = document.getElementById("viewport");
  var stage = document.getElementById("stage");
  var gameLayer = document.getElementById("game");
  var canvas = document.getElementById("canvas");
  var blocksLayer = document.getElementById("blocks");
  var hud = document.getElementById("hud");
  var hudLeft = hud.querySelector(".hud-left");
  var hudCenter = hud.querySelector(".hud-center");
  var hudRight = hud.querySelector(".hud-right");
  var toast = document.getElementById("toast");
  var toastBox = toast.querySelector(".toast-box");
  var toastText = toast.querySelector(".toast-text");
  var menu = document.getElementById("menu");
  var startButton = document.getElementById("start-button");
  var guideButton = document.getElementById("guide-button");
  var historyButton = document.getElementById("history-button");
  var recordsButton = document.getElementById("records-button");
  var recordsNote = document.getElementById("records-note");
  var modal = document.getElementById("modal");
  var modalKicker = document.getElementById("modal-kicker");
  var modalTitle = document.getElementById("modal-title");
  var modalGuide = document.getElementById("modal-guide");
  var modalBody = document.getElementById("modal-body");
  var modalLines = document.getElementById("modal-lines");
  var modalPrimary = document.getElementById("modal-primary");
  var modalSecondary = document.getElementById("modal-secondary");
  var historyView = document.getElementById("history");
  var historyBody = document.getElementById("history-body");
  var historyClose = document.getElementById("history-close");
  var turn = document.getElementById("turn");
  var loading = document.getElementById("loading");
  var announcer = document.getElementById("announcer");

  // ---- canvas metrics: where the canvas is shown, and the last pointer ----

  var metrics = {
    left: null, top: null, width: null, height: null,
    clientX: null, clientY: null,
    viewportWidth: null, viewportHeight: null
  };
  window.__halvoCanvasMetrics = metrics;

  function publishLayout() {
    var r = canvas.getBoundingClientRect();
    metrics.left = r.left;
    metrics.top = r.top;
    metrics.width = r.width;
    metrics.height = r.height;
    metrics.viewportWidth = window.innerWidth;
    metrics.viewportHeight = window.innerHeight;
  }

  function layout() {
    var vw = window.innerWidth;
    var vh = window.innerHeight;
    var scale = Math.min(vw / STAGE_W, vh / STAGE_H);
    var x = Math.max(0, (vw - STAGE_W * scale) / 2);
    var y = Math.max(0, (vh - STAGE_H * scale) / 2);
    stage.style.transform = "translate(" + x + "px, " + y + "px) scale(" + scale + ")";
    publishLayout();
    showTurnNotice(scale < 0.5 && vh > vw);
  }

  // Recorded in the capture phase, before the game's own handlers queue the
  // event, so a touch read in the next frame sees this position.
  function notePointer(x, y) {
    metrics.clientX = x;
    metrics.clientY = y;
    publishLayout();
  }
  ["pointerdown", "pointermove", "pointerup"].forEach(function (type) {
    window.addEventListener(type, function (e) { notePointer(e.clientX, e.clientY); }, true);
  });
  ["touchstart", "touchmove", "touchend"].forEach(function (type) {
    window.addEventListener(type, function (e) {
      var t = (e.changedTouches && e.changedTouches[0]) || (e.touches && e.touches[0]);
      if (t) notePointer(t.clientX, t.clientY);
    }, { capture: true, passive: true });
  });
  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });

  // ---- a phone held upright: ask for it to be turned sideways ----

  // While the stage would be shown at under half its size on a screen
  // taller than wide, a notice covers the page and everything behind it is
  // inert: no tap or key reaches the game, which waits where it was.
  var turnShown = false;
  var focusBeforeTurn = null;

  function showTurnNotice(show) {
    if (show === turnShown) return;
    turnShown = show;
    if (show) {
      focusBeforeTurn = document.activeElement;
      turn.hidden = false;
      viewport.inert = true;
      turn.focus({ preventScroll: true });
    } else {
      turn.hidden = true;
      viewport.inert = false;
      var back = focusBeforeTurn;
      focusBeforeTurn = null;
      if (back && back !== document.body && back.isConnected) back.focus({ preventScroll: true });
      if (document.activeElement === back && back !== document.body) return;
      focusForState();
    }
  }

  // ---- keys: the game's keys go to the game, the rest stay with the page ----

  // The game listens on its canvas. Of the keys pressed there it only gets
  // those it uses; Tab (which it would swallow) and keys with Ctrl, Alt or
  // the system key (browser zoom, for one) keep their usual meaning.
  var GAME_KEYS = {
    ArrowUp: true, ArrowDown: true, ArrowLeft: true, ArrowRight: true,
    Space: true, Enter: true, Escape: true, KeyI: true
  };
  ["keydown", "keyup", "keypress"].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (e.target !== canvas) return;
      var plain = !e.ctrlKey && !e.altKey && !e.metaKey;
      if (!(plain && GAME_KEYS[e.code])) e.stopPropagation();
    }, true);
  });

  // The guide screen is the game's own "I" key in the menu.
  function sendKey(type, key, code, keyCode) {
    var e = new KeyboardEvent(type, { key: key, code: code, bubbles: true, cancelable: true });
    Object.defineProperty(e, "keyCode", { get: function () { return keyCode; } });
    Object.defineProperty(e, "which", { get: function () { return keyCode; } });
    canvas.dispatchEvent(e);
  }

  // A press of the game's own pointer at a point of its 1440 x 900 screen,
  // as a click there would make it.
  function pressGameAt(x, y) {
    var r = canvas.getBoundingClientRect();
    var at = {
      clientX: r.left + (x * r.width) / STAGE_W,
      clientY: r.top + (y * r.height) / STAGE_H,
      button: 0,
      bubbles: true,
      cancelable: true
    };
    canvas.dispatchEvent(new MouseEvent("mousemove", at));
    canvas.dispatchEvent(new MouseEvent("mousedown", Object.assign({ buttons: 1 }, at)));
    canvas.dispatchEvent(new MouseEvent("mouseup", at));
  }

  // ---- the UI object the game talks to ----

  var pending = [];
  var MAX_PENDING = 8;

  function pushAction(word) {
    if (!word) return;
    if (pending.length >= MAX_PENDING) pending.shift();
    pending.push(word);
  }

  function focusCanvas() {
    try {
      canvas.focus({ preventScroll: true });
    } catch (e) {
      canvas.focus();
    }
  }

  var shown = null;  // the state object last drawn

  function setLines(container, lines, tag) {
    container.replaceChildren();
    (lines || []).forEach(function (line) {
      var el = document.createElement(tag);
      el.textContent = String(line);
      container.appendChild(el);
    });
  }

  function px(v) { return (typeof v === "number" && isFinite(v)) ? v + "px" : ""; }

  // ---- the text blocks of the play screens, as assistive technology needs them ----

  // The game sends the answer labels in their own style; the other blocks
  // are the prompt, the study screen's title, lines and hints. Study lines
  // stacked edge to edge (a blank line breaks the stack) are the shopping
  // list, shown as a list.
  function isAnswer(b) { return b.paddingX === 14 && b.lineHeight === 1.15; }

  function stacked(a, b) {
    return a && b && a.x === b.x && a.w === b.w && a.h === b.h && a.y + a.h === b.y &&
      a.fontSize === b.fontSize;
  }

  // Groups the blocks: { kind: "answers" | "list" | "text", blocks: [...] }.
  function groupBlocks(blocks) {
    var groups = [];
    blocks.forEach(function (b, i) {
      var last = groups[groups.length - 1];
      if (isAnswer(b)) {
        if (last && last.kind === "answers") last.blocks.push(b);
        else groups.push({ kind: "answers", blocks: [b] });
      } else if (last && last.kind !== "answers" && i > 0 && stacked(blocks[i - 1], b)) {
        last.kind = "list";
        last.blocks.push(b);
      } else {
        groups.push({ kind: "text", blocks: [b] });
      }
    });
    return groups;
  }

  function placeBlock(el, b) {
    el.style.left = px(b.x);
    el.style.top = px(b.y);
    el.style.width = px(b.w);
    el.style.height = px(b.h);
    el.style.fontSize = b.fontSize ? px(b.fontSize) : "";
    el.style.fontWeight = b.fontWeight ? String(b.fontWeight) : "";
    el.style.color = b.color ? String(b.color) : "";
    el.style.backgroundColor = b.bgColor ? String(b.bgColor) : "";
    el.style.border = b.borderColor ? "3px solid " + String(b.borderColor) : "";
    el.style.padding = (b.paddingX !== undefined || b.paddingY !== undefined)
      ? px(b.paddingY || 0) + " " + px(b.paddingX || 0) : "";
    el.style.lineHeight = b.lineHeight ? String(b.lineHeight) : "";
    el.textContent = String(b.text);
  }

  var answerButtons = [];  // the answer buttons on screen, in the game's order

  // An answer button answers as a press at its centre would; it is kept
  // out of the pointer's way, so a tap still reaches the game's canvas.
  function answerButton(index) {
    var button = document.createElement("button");
    button.type = "button";
    button.className = "block answer";
    button.id = "answer-" + index;
    button.addEventListener("click", function () {
      if (button.getAttribute("aria-disabled") === "true") return;
      var b = button.__block;
      if (b) pressGameAt(b.x + b.w / 2, b.y + b.h / 2);
    });
    // Escape leaves play from an answer button as from the game itself.
    button.addEventListener("keydown", function (e) {
      if (e.key !== "Escape") return;
      e.preventDefault();
      sendKey("keydown", "Escape", "Escape", 27);
      sendKey("keyup", "Escape", "Escape", 27);
    });
    return button;
  }

  // Shape of the screen: the same shape keeps its elements (and the
  // keyboard focus on an answer button) from one state to the next.
  function shapeOf(groups) {
    return groups.map(function (g) { return g.kind + g.blocks.length; }).join(",");
  }
  var blocksShape = "";

  function drawBlocks(blocks, waiting) {
    var groups = groupBlocks(blocks || []);
    var shape = shapeOf(groups);
    if (shape !== blocksShape) {
      blocksShape = shape;
      blocksLayer.replaceChildren();
      answerButtons = [];
      var headed = false;
      groups.forEach(function (g) {
        if (g.kind === "answers") {
          var group = document.createElement("div");
          group.className = "answers";
          group.setAttribute("role", "group");
          group.setAttribute("aria-label", "보기");
          g.blocks.forEach(function () {
            var button = answerButton(answerButtons.length);
            answerButtons.push(button);
            group.appendChild(button);
          });
          blocksLayer.appendChild(group);
        } else if (g.kind === "list") {
          var list = document.createElement("ul");
          list.className = "study-list";
          g.blocks.forEach(function () {
            var item = document.createElement("li");
            item.className = "block";
            list.appendChild(item);
          });
          blocksLayer.appendChild(list);
        } else {
          var text = document.createElement(headed ? "p" : "h2");
          text.className = "block";
          headed = true;
          blocksLayer.appendChild(text);
        }
      });
    }
    var elements = blocksLayer.querySelectorAll(".block");
    var all = [];
    var answers = [];
    groups.forEach(function (g) {
      all = all.concat(g.blocks);
      if (g.kind === "answers") answers = answers.concat(g.blocks);
    });
    all.forEach(function (b, i) { placeBlock(elements[i], b); });
    answerButtons.forEach(function (button, i) {
      var b = answers[i];
      button.__block = b;
      button.setAttribute("aria-label", String(b.text) + ", " + (i + 1) + " / " + answerButtons.length);
      // During the feedback the game takes no answer.
      if (waiting) button.setAttribute("aria-disabled", "true");
      else button.removeAttribute("aria-disabled");
    });
    watchRing();
  }

  // ---- the answer under the game's keyboard ring ----

  function ringedAnswer() {
    var M = window.Module;
    if (!M || typeof M._nuriham_answer_focus !== "function") return -1;
    try {
      return M._nuriham_answer_focus();
    } catch (e) {
      return -1;
    }
  }

  var ringShown = -2;
  var ringWatch = 0;
  var ringFrames = 0;
  var RING_FRAMES = 8;

  // The ring moves with the arrow keys between two states the page
  // receives, so it is read again for a few animation frames after each key
  // or press on the canvas and each state (the game moves it in its next
  // frame); not every frame, which would keep the page busy while nothing
  // changes.
  function watchRing() {
    ringFrames = RING_FRAMES;
    markRingedAnswer();
  }
  // Seen at the window before anything else: keys reach the game whichever
  // element has the focus.
  ["keydown", "pointerdown"].forEach(function (type) {
    window.addEventListener(type, watchRing, true);
  });

  function markRingedAnswer() {
    var index = answerButtons.length ? ringedAnswer() : -1;
    if (index >= answerButtons.length) index = -1;
    if (index !== ringShown || (index >= 0 && !answerButtons[index].hasAttribute("aria-current"))) {
      ringShown = index;
      answerButtons.forEach(function (button, i) {
        if (i === index) button.setAttribute("aria-current", "true");
        else button.removeAttribute("aria-current");
      });
      if (index >= 0) canvas.setAttribute("aria-activedescendant", answerButtons[index].id);
      else canvas.removeAttribute("aria-activedescendant");
    }
    if (answerButtons.length && ringFrames > 0 && !ringWatch) {
      ringWatch = window.requestAnimationFrame(function () {
        ringWatch = 0;
        ringFrames -= 1;
        markRingedAnswer();
      });
    }
  }

  // ---- announcements: each new question and study list, once ----

  var announcedKey = null;
  var announceTimer = 0;

  function announceScreen(s) {
    if (!s.hudVisible) {
      announcedKey = null;
      return;
    }
    var groups = groupBlocks(s.contentBlocks || []);
    var answers = groups.filter(function (g) { return g.kind === "answers"; })[0];
    var list = groups.filter(function (g) { return g.kind === "list"; })[0];
    var first = (s.contentBlocks || [])[0];
    if (!answers && !list) return;
    var key = JSON.stringify([s.leftLines, s.contentBlocks.map(function (b) { return b.text; })]);
    if (key === announcedKey) return;
    announcedKey = key;

    var parts = [];
    if (answers) {
      var number = (s.leftLines || []).slice(1).join(" ");
      var p = document.createElement("p");
      p.textContent = [number, first && !isAnswer(first) ? first.text : ""]
        .filter(Boolean).join(". ");
      parts.push(p);
    } else {
      var title = document.createElement("p");
      title.textContent = first && first !== list.blocks[0] ? String(first.text) : "";
      var ul = document.createElement("ul");
      list.blocks.forEach(function (b) {
        var li = document.createElement("li");
        li.textContent = String(b.text);
        ul.appendChild(li);
      });
      if (title.textContent) parts.push(title);
      parts.push(ul);
    }
    // Emptied first and filled a moment later, so the region reports the
    // new text as one change.
    announcer.replaceChildren();
    window.clearTimeout(announceTimer);
    announceTimer = window.setTimeout(function () {
      parts.forEach(function (n) { announcer.appendChild(n); });
    }, 50);
  }

  // ---- the feedback toast ----

  function scoreOf(s) {
    var m = /(\d+)/.exec((s && s.rightLines || []).join(" "));
    return m ? Number(m[1]) : null;
  }

  var scoreBeforeAnswer = null;

  // A right answer raises the score the bar shows; the toast shows a right
  // answer in green with a circle, any other in dark orange with a cross.
  function drawToast(s, before) {
    var text = s.toastText || "";
    if (!text) {
      scoreBeforeAnswer = s.hudVisible ? scoreOf(s) : null;
      toastBox.hidden = true;
      toastText.textContent = "";
      toast.removeAttribute("data-kind");
      return;
    }
    if (text === toastText.textContent && !toastBox.hidden) return;
    var was = before.toastText ? null : scoreBeforeAnswer;
    var now = scoreOf(s);
    var kind = was === null || now === null ? "neutral" : now > was ? "right" : "wrong";
    toast.setAttribute("data-kind", kind);
    toastText.textContent = text;
    toastBox.hidden = false;
    fitToast();
  }

  // One line, never wider than the stage: a longer text gets smaller type.
  function fitToast() {
    toastBox.style.fontSize = "";
    var size = parseFloat(getComputedStyle(toastBox).fontSize) || 49;
    while (toastBox.scrollWidth > toastBox.clientWidth + 1 && size > 30) {
      size -= 2;
      toastBox.style.fontSize = size + "px";
    }
  }

  // ---- dialogs ----

  // The game's dialog headings, in Korean on screen.
  var KICKERS = {
    "ROUND CLEAR": { text: "단계 완료", kind: "level" },
    "COMPLETE": { text: "모든 단계 완료", kind: "final" },
    "GUIDE": { text: "도움말", kind: "guide" }
  };

  function dialogKind(s) {
    var k = KICKERS[s.modalKicker];
    return k ? k.kind : "";
  }

  // The guide text comes from the program's text catalogue, asked for once.
  var guideText = null;

  function readGuideText() {
    if (guideText !== null) return guideText;
    var M = window.Module;
    if (!M || typeof M._nuriham_guide_text !== "function" || !M.UTF8ToString) return "";
    guideText = M.UTF8ToString(M._nuriham_guide_text());
    return guideText;
  }

  // Lines starting with "- " are list items; a line right before such items
  // is their heading; other lines are paragraphs, empty lines gaps.
  function fillGuide() {
    if (modalGuide.childNodes.length) return;
    var lines = readGuideText().replace(/\r/g, "").split("\n");
    if (lines.length && lines[lines.length - 1] === "") lines.pop();
    var list = null;
    lines.forEach(function (line, i) {
      var item = /^-\s*/.exec(line);
      if (item) {
        if (!list) {
          list = document.createElement("ul");
          modalGuide.appendChild(list);
        }
        var li = document.createElement("li");
        li.textContent = line.slice(item[0].length);
        list.appendChild(li);
        return;
      }
      list = null;
      if (line.trim() === "") {
        modalGuide.appendChild(document.createElement("div")).className = "gap";
        return;
      }
      var heading = /^-/.test(lines[i + 1] || "");
      var el = document.createElement(heading ? "h3" : "p");
      el.textContent = line;
      modalGuide.appendChild(el);
    });
  }

  function drawDialog(s) {
    var kind = dialogKind(s);
    var k = KICKERS[s.modalKicker];
    modalKicker.textContent = k ? k.text : (s.modalKicker || "");
    modalTitle.textContent = s.modalTitle || "";
    modalBody.textContent = s.modalBody || "";
    setLines(modalLines, s.modalLines, "li");
    modalPrimary.textContent = s.primaryLabel || "";
    modalPrimary.hidden = !s.primaryAction;
    modalSecondary.textContent = s.secondaryLabel || "";
    modalSecondary.hidden = !s.secondaryAction;
    var guide = kind === "guide";
    if (guide && s.modalVisible) fillGuide();
    modalGuide.hidden = !guide;
    modal.classList.toggle("guide", guide);
    // The result lines and the sentence under them are read out with the
    // dialog's title when the dialog opens; the guide's long text is not.
    if (guide || !s.modalVisible) modal.removeAttribute("aria-describedby");
    else modal.setAttribute("aria-describedby", "modal-lines modal-body");
  }

  // Escape leaves a dialog that leads only back to the menu (the guide, the
  // final summary); on a level summary it does nothing, as in the game.
  modal.addEventListener("keydown", function (e) {
    if (e.key !== "Escape" || !shown || !shown.modalVisible) return;
    var actions = [shown.primaryAction, shown.secondaryAction];
    if (actions.indexOf("menu") >= 0 && actions.indexOf("next") < 0) {
      e.preventDefault();
      pushAction("menu");
    }
  });

  // ---- the records view ("지난 기록") ----

  // The CSV of every session stored on this device, from every tab of the
  // page ("" when there is none).
  function readRecordsText() {
    var store = window.NurihamStore;
    if (!store) return Promise.resolve("");
    return store.csv().catch(function () { return ""; });
  }

  // The view is shown once it is filled; a second press while the records
  // are read does nothing more.
  var historyOpening = false;

  function openHistory() {
    if (historyOpening || !historyView.hidden) return;
    historyOpening = true;
    readRecordsText().then(function (text) {
      historyOpening = false;
      // The game may have left the menu meanwhile.
      if (shown && !shown.menuVisible) return;
      window.NurihamRecords.render(historyBody, text);
      historyBody.scrollTop = 0;
      historyView.hidden = false;
      menu.inert = true;
      historyClose.focus({ preventScroll: true });
    });
  }

  function closeHistory() {
    if (historyView.hidden) return;
    historyView.hidden = true;
    menu.inert = false;
    if (!menu.hidden) historyButton.focus({ preventScroll: true });
  }

  historyButton.addEventListener("click", openHistory);
  historyClose.addEventListener("click", closeHistory);
  historyView.addEventListener("keydown", function (e) {
    if (e.key === "Escape") {
      e.preventDefault();
      closeHistory();
    }
  });

  // ---- drawing a state ----

  var guideOpenedFromMenu = false;

  function render(s) {
    var before = shown || {};
    var first = shown === null;
    shown = s;
    loading.hidden = true;

    menu.hidden = !s.menuVisible;
    if (s.menuVisible && !before.menuVisible) recordsNote.textContent = "";
    if (!s.menuVisible) closeHistory();

    hud.hidden = !s.hudVisible;
    setLines(hudLeft, s.leftLines, "div");
    setLines(hudRight, s.rightLines, "div");
    hudCenter.textContent = s.centerLine || "";

    drawBlocks(s.contentBlocks, !!s.toastText);
    drawToast(s, before);
    announceScreen(s);

    modal.hidden = !s.modalVisible;
    drawDialog(s);

    canvas.classList.toggle("blocked", !!s.blockPointer);
    // Behind the menu or a dialog the game is out of reach, also for Tab.
    gameLayer.inert = !!(s.menuVisible || s.modalVisible);

    // Focus follows the screen: a dialog's main button when it opens, the
    // menu's start button (or the guide button the guide was opened with)
    // when the menu comes back, and the game when play starts or goes on.
    var dialogOpened = s.modalVisible &&
      (!before.modalVisible || before.modalTitle !== s.modalTitle);
    if (dialogOpened) {
      guideOpenedFromMenu = dialogKind(s) === "guide" && !!before.menuVisible;
      modalPrimary.focus({ preventScroll: true });
    }
    if (s.menuVisible && !before.menuVisible) {
      var fromGuide = before.modalVisible && guideOpenedFromMenu && dialogKind(before) === "guide";
      (fromGuide ? guideButton : startButton).focus({ preventScroll: true });
    }
    if (!s.menuVisible && !s.modalVisible && (first || before.menuVisible || before.modalVisible)) {
      focusCanvas();
    }
  }

  // Where the keyboard focus belongs on the screen shown, when it was lost.
  function focusForState() {
    if (!shown) return;
    if (shown.menuVisible) {
      if (!historyView.hidden) historyClose.focus({ preventScroll: true });
      else startButton.focus({ preventScroll: true });
    } else if (shown.modalVisible) {
      modalPrimary.focus({ preventScroll: true });
    } else {
      focusCanvas();
    }
  }

  window.__halvoGameUi = {
    consumeAction: function () {
      return pending.length ? pending.shift() : null;
    },
    focusCanvas: focusCanvas,
    setState: function (text) {
      render(JSON.parse(text));
    }
  };

  // ---- buttons ----

  startButton.addEventListener("click", function () { pushAction("start"); });
  modalPrimary.addEventListener("click", function () {
    if (shown) pushAction(shown.primaryAction);
  });
  modalSecondary.addEventListener("click", function () {
    if (shown) pushAction(shown.secondaryAction);
  });
  guideButton.addEventListener("click", function () {
    sendKey("keydown", "i", "KeyI", 73);
    sendKey("keyup", "i", "KeyI", 73);
  });

  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", layout);
  layout();

  // ---- records ----

  function recordsPath() {
    var M = window.Module;
    if (!M || !M._nuriham_records_path || !M.UTF8ToString) return null;
    return M.UTF8ToString(M._nuriham_records_path());
  }

  function downloadRecords() {
    readRecordsText().then(saveRecords);
  }

  function saveRecords(text) {
    var path = recordsPath();
    var name = (window.NurihamStore && window.NurihamStore.fileName()) ||
      (path ? path.split("/").pop() : "");
    if (!text || !name) {
      recordsNote.textContent = "아직 저장된 기록이 없습니다.";
      return;
    }
    var blob = new Blob([new TextEncoder().encode(text)], { type: "text/csv" });
    var url = URL.createObjectURL(blob);
    var a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    window.setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    recordsNote.textContent = "기록 파일을 내려받았습니다.";
  }
  recordsButton.addEventListener("click", downloadRecords);
})();
