// The host page of 누리함: scales the stage to the window, shows the state
// the game sends (menu, heads-up bar, toast, dialogs, text blocks), hands
// button presses back as action words, publishes the canvas metrics, and
// offers the session records as a CSV download.
//
// Every game text is set with textContent: the page never parses game
// text as HTML.
(function () {
  "use strict";

  var STAGE_W = 1440;
  var STAGE_H = 900;

  var stage = document.getElementById("stage");
  var canvas = document.getElementById("canvas");
  var blocksLayer = document.getElementById("blocks");
  var hud = document.getElementById("hud");
  var hudLeft = hud.querySelector(".hud-left");
  var hudCenter = hud.querySelector(".hud-center");
  var hudRight = hud.querySelector(".hud-right");
  var toast = document.getElementById("toast");
  var menu = document.getElementById("menu");
  var startButton = document.getElementById("start-button");
  var guideButton = document.getElementById("guide-button");
  var recordsButton = document.getElementById("records-button");
  var recordsNote = document.getElementById("records-note");
  var modal = document.getElementById("modal");
  var modalKicker = document.getElementById("modal-kicker");
  var modalTitle = document.getElementById("modal-title");
  var modalBody = document.getElementById("modal-body");
  var modalLines = document.getElementById("modal-lines");
  var modalPrimary = document.getElementById("modal-primary");
  var modalSecondary = document.getElementById("modal-secondary");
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
  }
  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", layout);
  layout();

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

  function drawBlocks(blocks) {
    blocksLayer.replaceChildren();
    (blocks || []).forEach(function (b) {
      var el = document.createElement("div");
      el.className = "block";
      el.style.left = px(b.x);
      el.style.top = px(b.y);
      el.style.width = px(b.w);
      el.style.height = px(b.h);
      if (b.fontSize) el.style.fontSize = px(b.fontSize);
      if (b.fontWeight) el.style.fontWeight = String(b.fontWeight);
      if (b.color) el.style.color = String(b.color);
      if (b.bgColor) el.style.backgroundColor = String(b.bgColor);
      if (b.borderColor) el.style.border = "3px solid " + String(b.borderColor);
      if (b.paddingX !== undefined || b.paddingY !== undefined) {
        el.style.padding = px(b.paddingY || 0) + " " + px(b.paddingX || 0);
      }
      if (b.lineHeight) el.style.lineHeight = String(b.lineHeight);
      el.textContent = String(b.text);
      blocksLayer.appendChild(el);
    });
  }

  function announce(text) {
    // Cleared first so the same title is announced again when it comes back.
    announcer.textContent = "";
    if (text) window.setTimeout(function () { announcer.textContent = text; }, 50);
  }

  function render(s) {
    var before = shown || {};
    shown = s;
    loading.hidden = true;

    menu.hidden = !s.menuVisible;
    if (s.menuVisible && !before.menuVisible) recordsNote.textContent = "";

    hud.hidden = !s.hudVisible;
    setLines(hudLeft, s.leftLines, "div");
    setLines(hudRight, s.rightLines, "div");
    hudCenter.textContent = s.centerLine || "";

    drawBlocks(s.contentBlocks);
    toast.textContent = s.toastText || "";

    modal.hidden = !s.modalVisible;
    modalKicker.textContent = s.modalKicker || "";
    modalTitle.textContent = s.modalTitle || "";
    modalBody.textContent = s.modalBody || "";
    setLines(modalLines, s.modalLines, "li");
    modalPrimary.textContent = s.primaryLabel || "";
    modalPrimary.hidden = !s.primaryAction;
    modalSecondary.textContent = s.secondaryLabel || "";
    modalSecondary.hidden = !s.secondaryAction;

    canvas.classList.toggle("blocked", !!s.blockPointer);

    var dialogOpened = s.modalVisible &&
      (!before.modalVisible || before.modalTitle !== s.modalTitle);
    if (dialogOpened) {
      announce([s.modalTitle].concat(s.modalLines || []).join(". "));
      modalPrimary.focus({ preventScroll: true });
    }
    if (s.menuVisible && !before.menuVisible && before.modalVisible) {
      startButton.focus({ preventScroll: true });
    }
    if (!s.menuVisible && !s.modalVisible && (before.menuVisible || before.modalVisible)) {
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

  // The guide screen is the game's own "I" key in the menu.
  function sendKey(type, key, code, keyCode) {
    var e = new KeyboardEvent(type, { key: key, code: code, bubbles: true, cancelable: true });
    Object.defineProperty(e, "keyCode", { get: function () { return keyCode; } });
    Object.defineProperty(e, "which", { get: function () { return keyCode; } });
    window.dispatchEvent(e);
  }
  guideButton.addEventListener("click", function () {
    sendKey("keydown", "i", "KeyI", 73);
    sendKey("keyup", "i", "KeyI", 73);
  });

  // Enter and Space on the page's own buttons press those buttons: the game
  // listens on the window and would otherwise act on them too. Other keys
  // (Escape on the guide, for one) still reach the game.
  [menu, modal].forEach(function (layer) {
    ["keydown", "keyup", "keypress"].forEach(function (type) {
      layer.addEventListener(type, function (e) {
        var activates = e.key === "Enter" || e.key === " " || e.key === "Spacebar";
        if (activates && e.target && e.target.tagName === "BUTTON") e.stopPropagation();
      });
    });
  });

  // ---- records ----

  function recordsPath() {
    var M = window.Module;
    if (!M || !M._nuriham_records_path || !M.UTF8ToString) return null;
    return M.UTF8ToString(M._nuriham_records_path());
  }

  function downloadRecords() {
    var path = recordsPath();
    var data = null;
    try {
      if (path) data = window.Module.FS.readFile(path);
    } catch (e) {
      data = null;
    }
    if (!data || !data.length) {
      recordsNote.textContent = "아직 저장된 기록이 없습니다.";
      return;
    }
    var blob = new Blob([data], { type: "text/csv" });
    var url = URL.createObjectURL(blob);
    var a = document.createElement("a");
    a.href = url;
    a.download = path.split("/").pop();
    document.body.appendChild(a);
    a.click();
    a.remove();
    window.setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    recordsNote.textContent = "기록 파일을 내려받았습니다.";
  }
  recordsButton.addEventListener("click", downloadRecords);

  // ---- the game module ----

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };
  var script = document.createElement("script");
  script.src = "nuriham.js";
  script.async = true;
  script.onerror = function () { loading.textContent = "게임을 불러오지 못했습니다."; };
  document.body.appendChild(script);
})();
