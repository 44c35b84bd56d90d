// The records view of the page ("지난 기록"): reads the game's session file
// (CSV), lists the sessions newest first in a table, and draws the correct
// answers of every game played to the end as a small chart.
//
// Everything is built with DOM calls and textContent; nothing in the file is
// ever parsed as HTML.
(function () {
  "use strict";

  var SVG = "http://www.w3.org/2000/svg";
  // The columns of the session file, for a file that lost its header line.
  var COLUMNS = ["game", "status", "started_at", "ended_at", "duration_seconds", "language",
    "levels_cleared", "correct_actions", "wrong_actions", "hints_used", "restarts", "score"];
  var WEEKDAYS = ["일", "월", "화", "수", "목", "금", "토"];

  // ---- CSV ----

  // Splits CSV text into rows of fields: commas between fields, CR LF (or a
  // lone LF or CR) between rows, a quoted field may hold commas, doubled
  // quotes and line breaks. A line break at the very end ends the last row.
  function parseCsv(text) {
    var rows = [];
    var row = [];
    var field = "";
    var quoted = false;
    var fieldStarted = false;
    var i = 0;
    var n = text.length;
    if (text.charCodeAt(0) === 0xfeff) i = 1;
    function endField() {
      row.push(field);
      field = "";
      fieldStarted = false;
    }
    function endRow() {
      endField();
      rows.push(row);
      row = [];
    }
    while (i < n) {
      var c = text[i];
      if (quoted) {
        if (c === '"') {
          if (text[i + 1] === '"') {
            field += '"';
            i += 2;
            continue;
          }
          quoted = false;
        } else {
          field += c;
        }
        i += 1;
        continue;
      }
      if (c === '"' && !fieldStarted) {
        quoted = true;
        fieldStarted = true;
      } else if (c === ",") {
        endField();
      } else if (c === "\r" || c === "\n") {
        endRow();
        if (c === "\r" && text[i + 1] === "\n") i += 1;
      } else {
        field += c;
        fieldStarted = true;
      }
      i += 1;
    }
    if (fieldStarted || field !== "" || row.length) endRow();
    return rows;
  }

  // ---- sessions ----

  var STAMP = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})$/;

  function parseStamp(text) {
    var m = STAMP.exec(String(text || "").trim());
    if (!m) return null;
    var t = {
      year: +m[1], month: +m[2], day: +m[3], hour: +m[4], minute: +m[5], second: +m[6],
      key: m[0]
    };
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59) {
      return null;
    }
    return t;
  }

  function count(text) {
    var v = /^\d+$/.test(String(text || "").trim()) ? parseInt(text, 10) : 0;
    return isFinite(v) ? v : 0;
  }

  // The sessions of the file, newest first. A row without a readable start
  // time is left out.
  function sessionsFromCsv(text) {
    var rows = parseCsv(String(text || ""));
    if (!rows.length) return [];
    var header = rows[0].map(function (h) { return h.trim(); });
    var columns = header.indexOf("started_at") >= 0 ? header : COLUMNS;
    var body = columns === header ? rows.slice(1) : rows;
    function col(row, name) {
      var k = columns.indexOf(name);
      return k >= 0 && k < row.length ? row[k] : "";
    }
    var sessions = [];
    body.forEach(function (row, order) {
      var started = parseStamp(col(row, "started_at"));
      if (!started) return;
      var correct = count(col(row, "correct_actions"));
      var wrong = count(col(row, "wrong_actions"));
      sessions.push({
        order: order,
        started: started,
        completed: col(row, "status").trim() === "completed",
        correct: correct,
        answered: correct + wrong,
        seconds: count(col(row, "duration_seconds"))
      });
    });
    sessions.sort(function (a, b) {
      if (a.started.key !== b.started.key) return a.started.key < b.started.key ? 1 : -1;
      return b.order - a.order;
    });
    return sessions;
  }

  // ---- Korean forms ----

  function koreanDate(t) {
    var weekday = WEEKDAYS[new Date(t.year, t.month - 1, t.day).getDay()];
    return t.year + "년 " + t.month + "월 " + t.day + "일 (" + weekday + ")";
  }

  function koreanTime(t) {
    var half = t.hour < 12 ? "오전" : "오후";
    var hour = t.hour % 12 === 0 ? 12 : t.hour % 12;
    return half + " " + hour + "시 " + t.minute + "분";
  }

  function statusText(s) { return s.completed ? "끝까지 함" : "중간에 멈춤"; }

  function answersText(s) { return s.answered + "문항 중 " + s.correct + "개"; }

  function minutesText(seconds) {
    if (seconds < 60) return "1분 미만";
    var minutes = Math.round(seconds / 60);
    if (minutes < 60) return minutes + "분";
    var rest = minutes % 60;
    return Math.floor(minutes / 60) + "시간" + (rest ? " " + rest + "분" : "");
  }

  // ---- building the view ----

  function el(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function svg(tag, attrs, text) {
    var e = document.createElementNS(SVG, tag);
    Object.keys(attrs || {}).forEach(function (k) { e.setAttribute(k, String(attrs[k])); });
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function table(sessions) {
    var t = el("table", "history-table");
    t.appendChild(el("caption", "visually-hidden", "지난 기록, 최근 것부터 " + sessions.length + "번"));
    var head = el("thead");
    var hr = el("tr");
    ["날짜와 시각", "결과", "맞힌 문항", "걸린 시간"].forEach(function (h) {
      var th = el("th", "", h);
      th.scope = "col";
      hr.appendChild(th);
    });
    head.appendChild(hr);
    t.appendChild(head);
    var body = el("tbody");
    sessions.forEach(function (s) {
      var tr = el("tr", s.completed ? "completed" : "stopped");
      var when = el("th");
      when.scope = "row";
      when.appendChild(el("span", "date", koreanDate(s.started)));
      when.appendChild(document.createTextNode(" "));
      when.appendChild(el("span", "time", koreanTime(s.started)));
      tr.appendChild(when);
      tr.appendChild(el("td", "status", statusText(s)));
      tr.appendChild(el("td", "answers", answersText(s)));
      tr.appendChild(el("td", "minutes", minutesText(s.seconds)));
      body.appendChild(tr);
    });
    t.appendChild(body);
    return t;
  }

  // Correct answers of each game played to the end, oldest on the left.
  function chart(finished) {
    var figure = el("figure", "history-chart");
    var caption = el("figcaption", "", "끝까지 한 게임의 맞힌 문항 수");
    caption.id = "history-chart-caption";
    figure.appendChild(caption);
    if (!finished.length) {
      figure.appendChild(el("p", "history-chart-empty", "아직 끝까지 한 게임이 없어 그래프가 비어 있습니다."));
      return figure;
    }
    var W = 1280, H = 300, left = 90, right = 20, top = 46, bottom = 56, inset = 48;
    var most = finished.reduce(function (m, s) { return Math.max(m, s.answered, s.correct); }, 1);
    var yMax = Math.max(10, Math.ceil(most / 10) * 10);
    var plotW = W - left - right, plotH = H - top - bottom;
    function x(i) {
      if (finished.length === 1) return left + plotW / 2;
      return left + inset + ((plotW - 2 * inset) * i) / (finished.length - 1);
    }
    function y(v) { return top + plotH - (plotH * v) / yMax; }
    var first = finished[0], last = finished[finished.length - 1];
    var summary = "끝까지 한 게임 " + finished.length + "번. " +
      (finished.length === 1
        ? koreanDate(first.started) + " " + first.correct + "개."
        : "처음 " + koreanDate(first.started) + " " + first.correct + "개, 가장 최근 " +
          koreanDate(last.started) + " " + last.correct + "개.");
    var g = svg("svg", { viewBox: "0 0 " + W + " " + H, role: "img", "aria-label": summary });
    [0, yMax / 2, yMax].forEach(function (v) {
      g.appendChild(svg("line", { class: "grid", x1: left, x2: W - right, y1: y(v), y2: y(v) }));
      g.appendChild(svg("text", { class: "axis", x: left - 16, y: y(v) + 10, "text-anchor": "end" }, String(v)));
    });
    if (finished.length > 1) {
      g.appendChild(svg("polyline", {
        class: "trend",
        points: finished.map(function (s, i) { return x(i) + "," + y(s.correct); }).join(" ")
      }));
    }
    var labelEvery = Math.max(1, Math.ceil(finished.length / 6));
    finished.forEach(function (s, i) {
      var point = svg("circle", { class: "point", cx: x(i), cy: y(s.correct), r: 12, "data-correct": s.correct });
      point.appendChild(svg("title", {}, koreanDate(s.started) + ": " + answersText(s)));
      g.appendChild(point);
      if (finished.length <= 12) {
        g.appendChild(svg("text", { class: "value", x: x(i), y: y(s.correct) - 22, "text-anchor": "middle" },
          String(s.correct)));
      }
      if (i % labelEvery === 0 || i === finished.length - 1) {
        g.appendChild(svg("text", { class: "axis", x: x(i), y: H - 12, "text-anchor": "middle" },
          s.started.month + "/" + s.started.day));
      }
    });
    figure.appendChild(g);
    return figure;
  }

  // Fills `container` with the view of the session file's text (empty text:
  // no file yet).
  function render(container, csvText) {
    var sessions = sessionsFromCsv(csvText);
    container.replaceChildren();
    if (!sessions.length) {
      var empty = el("div", "history-empty");
      empty.appendChild(el("p", "history-empty-title", "아직 저장된 기록이 없습니다."));
      empty.appendChild(el("p", "", "게임을 끝까지 하거나 중간에 멈추면, 한 번 할 때마다 여기에 기록이 남습니다."));
      container.appendChild(empty);
      return sessions;
    }
    var finished = sessions.filter(function (s) { return s.completed; }).reverse();
    container.appendChild(chart(finished));
    container.appendChild(table(sessions));
    return sessions;
  }

  window.NurihamRecords = {
    parseCsv: parseCsv,
    sessionsFromCsv: sessionsFromCsv,
    koreanDate: koreanDate,
    koreanTime: koreanTime,
    minutesText: minutesText,
    render: render
  };
})();
