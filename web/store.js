// The page's session records in IndexedDB, and the journal of the session
// under way.
//
// Database "nuriham-records":
// - "sessions": one record per finished session, { rows, source, tab },
//   under an increasing key, so the keys give the order the sessions
//   finished in. `rows` is the session's CSV line exactly as the game wrote
//   it (CR LF included); `source` says how it came: "finished", "journal"
//   (found after its page was gone) or "migrated". Every tab adds its own
//   records; none rewrites another's.
// - "journals": one record per tab with a session under way, { tab, row,
//   answers }: `row` is the "stopped" row that session would leave if it
//   ended at its last answer. A normal finish removes it in the same
//   transaction that adds the session's record.
// - "meta": { key: "migrated" } once the rows of the older storage (the
//   whole CSV file in the module file system's database) have been copied.
//
// A tab holds the Web Lock "nuriham-tab-<id>" for its whole life. On opening,
// every journal whose lock can be taken belongs to a page that is gone (closed
// without its unload handlers, crashed, discarded): it becomes that session's
// record, exactly once. A browser without Web Locks cannot tell a live tab
// from a dead one, so there no journal is written or taken.
//
// The CSV offered by the page is the header followed by every record's rows
// in key order. Without IndexedDB the records are kept for this visit only.
(function () {
  "use strict";

  var DB_NAME = "nuriham-records";
  var DB_VERSION = 1;
  var LOCK_PREFIX = "nuriham-tab-";

  var header = "";
  var fileName = "";
  var tab = newTabId();
  var dbPromise = null;
  var memory = [];          // the records when there is no IndexedDB
  var locksAvailable = !!(window.navigator && navigator.locks && navigator.locks.request);
  var lockHeld = null;      // a promise, resolved once this tab holds its lock

  // The journal is written at most once at a time; a newer snapshot that
  // comes while one is being written replaces any older one still waiting.
  var journalWriting = false;
  var journalNext = null;   // the snapshot waiting, or null
  var journalGen = 0;       // bumped when the session ends: older snapshots are dropped

  function newTabId() {
    if (window.crypto && typeof crypto.randomUUID === "function") return crypto.randomUUID();
    return Date.now().toString(36) + "-" + Math.random().toString(36).slice(2);
  }

  // Runs `work(tx)` in a new transaction and resolves once it has committed,
  // with what `work` returned or, when a request callback set it, tx.result_.
  function inTransaction(db, stores, mode, work) {
    return new Promise(function (resolve, reject) {
      var tx = db.transaction(stores, mode);
      var result;
      tx.oncomplete = function () { resolve(tx.result_ !== undefined ? tx.result_ : result); };
      tx.onabort = function () { reject(tx.error || new Error("transaction aborted")); };
      try {
        result = work(tx);
      } catch (e) {
        try {
          tx.abort();
        } catch (ignored) {
        }
        reject(e);
      }
    });
  }

  function openDb() {
    return new Promise(function (resolve, reject) {
      var req = indexedDB.open(DB_NAME, DB_VERSION);
      req.onupgradeneeded = function () {
        var db = req.result;
        if (!db.objectStoreNames.contains("sessions")) {
          db.createObjectStore("sessions", { autoIncrement: true });
        }
        if (!db.objectStoreNames.contains("journals")) {
          db.createObjectStore("journals", { keyPath: "tab" });
        }
        if (!db.objectStoreNames.contains("meta")) db.createObjectStore("meta", { keyPath: "key" });
      };
      req.onsuccess = function () {
        var db = req.result;
        // A newer page elsewhere asks to upgrade: let it.
        db.onversionchange = function () { db.close(); };
        resolve(db);
      };
      req.onerror = function (e) {
        e.preventDefault();
        reject(req.error);
      };
      req.onblocked = function () {};
    });
  }

  // ---- the older storage: the whole CSV file in the file system's database ----

  // The file's text as it was stored, or null when there is none. Opening a
  // database that does not exist would create it: the upgrade is aborted.
  function readOldFile(dir, path) {
    return new Promise(function (resolve) {
      var req;
      try {
        req = indexedDB.open(dir);
      } catch (e) {
        resolve(null);
        return;
      }
      var absent = false;
      req.onupgradeneeded = function () {
        absent = true;
        req.transaction.abort();
      };
      req.onerror = function (e) {
        e.preventDefault();
        resolve(null);
      };
      req.onsuccess = function () {
        var db = req.result;
        if (absent || !db.objectStoreNames.contains("FILE_DATA")) {
          db.close();
          resolve(null);
          return;
        }
        try {
          var get = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get(path);
          get.onsuccess = function () {
            var entry = get.result;
            db.close();
            resolve(entry && entry.contents ? new TextDecoder().decode(entry.contents) : null);
          };
          get.onerror = function (e) {
            e.preventDefault();
            db.close();
            resolve(null);
          };
        } catch (e) {
          db.close();
          resolve(null);
        }
      };
    });
  }

  // The lines of CSV text, each with its own line break; a line break
  // inside a quoted field stays in its line. A last line without a line
  // break gets CR LF, empty lines are dropped.
  function csvLines(text) {
    var lines = [];
    var start = 0;
    var quoted = false;
    for (var i = 0; i < text.length; i++) {
      var c = text[i];
      if (c === '"') quoted = !quoted;
      else if (c === "\n" && !quoted) {
        lines.push(text.substring(start, i + 1));
        start = i + 1;
      }
    }
    if (start < text.length) lines.push(text.substring(start));
    return lines
      .filter(function (l) { return l.replace(/[\r\n]/g, "") !== ""; })
      .map(function (l) { return /\n$/.test(l) ? l : l.replace(/\r$/, "") + "\r\n"; });
  }

  function isHeader(line) {
    return line.replace(/\r?\n$/, "") === header.replace(/\r?\n$/, "");
  }

  // Copies the rows of the older storage into session records once: the
  // check and the copy are one transaction, so two tabs opening together
  // copy them once between them. The older database is left as it was.
  function migrate(db, path) {
    return inTransaction(db, ["meta"], "readonly", function (tx) {
      var get = tx.objectStore("meta").get("migrated");
      get.onsuccess = function () { tx.result_ = !!get.result; };
    }).then(function (done) {
      if (done) return null;
      var dir = path.substring(0, path.lastIndexOf("/")) || "/";
      return readOldFile(dir, path).then(function (text) {
        var lines = csvLines(text || "");
        if (lines.length && isHeader(lines[0])) lines.shift();
        return inTransaction(db, ["meta", "sessions"], "readwrite", function (tx) {
          var meta = tx.objectStore("meta");
          var get = meta.get("migrated");
          get.onsuccess = function () {
            if (get.result) return;
            var sessions = tx.objectStore("sessions");
            lines.forEach(function (line) { sessions.add({ rows: line, source: "migrated", tab: "" }); });
            meta.put({ key: "migrated", from: path, rows: lines.length });
          };
        });
      });
    });
  }

  // ---- journals of other tabs ----

  function lockName(id) { return LOCK_PREFIX + id; }

  // Takes the journal of `id` when no live tab holds its lock: its row
  // becomes a session record and the journal goes, in one transaction.
  function recoverJournal(db, id) {
    return navigator.locks.request(lockName(id), { ifAvailable: true }, function (lock) {
      if (!lock) return null;  // its tab is alive
      return inTransaction(db, ["journals", "sessions"], "readwrite", function (tx) {
        var journals = tx.objectStore("journals");
        var get = journals.get(id);
        get.onsuccess = function () {
          var j = get.result;
          if (!j || typeof j.row !== "string" || !j.row) return;
          tx.objectStore("sessions").add({ rows: j.row, source: "journal", tab: id });
          journals.delete(id);
        };
      });
    });
  }

  function recoverJournals(db) {
    return inTransaction(db, ["journals"], "readonly", function (tx) {
      var req = tx.objectStore("journals").getAllKeys();
      req.onsuccess = function () { tx.result_ = req.result; };
    }).then(function (ids) {
      return Promise.all((ids || []).filter(function (id) { return id !== tab; })
        .map(function (id) {
          return recoverJournal(db, id).catch(function (e) {
            console.warn("nuriham: a journal could not be recovered: " + e);
          });
        }));
    });
  }

  // ---- opening ----

  // Called by the game once, with the session file's path in the module's
  // file system (its name is the download's name) and the CSV header line.
  function open(path, headerLine) {
    if (dbPromise) return dbPromise;
    header = String(headerLine || "");
    fileName = String(path || "").split("/").pop();
    if (locksAvailable) {
      lockHeld = new Promise(function (resolve) {
        navigator.locks.request(lockName(tab), function () {
          resolve(true);
          return new Promise(function () {});  // held until the page goes
        }).catch(function () { resolve(false); });
      });
    } else {
      lockHeld = Promise.resolve(false);
    }
    var opened;
    try {
      opened = openDb();
    } catch (e) {
      opened = Promise.reject(e);
    }
    dbPromise = opened.then(function (db) {
      return migrate(db, String(path || "")).catch(function (e) {
        console.warn("nuriham: older records could not be read: " + e);
      }).then(function () {
        if (!locksAvailable) return null;
        return lockHeld.then(function () { return recoverJournals(db); }).catch(function (e) {
          console.warn("nuriham: journals could not be read: " + e);
        });
      }).then(function () { return db; });
    }, function (e) {
      console.warn("nuriham: no IndexedDB, records are kept for this visit only: " + e);
      return null;
    });
    return dbPromise;
  }

  function ready() {
    return dbPromise || Promise.resolve(null);
  }

  // ---- the game's sessions ----

  // A session has finished and the game wrote `text` (its CSV line): the
  // record is added and this tab's journal removed in one transaction, so a
  // page that goes in between leaves exactly one of the two.
  function sessionFinished(text) {
    var rows = csvLines(String(text || ""));
    journalGen += 1;
    journalNext = null;
    return ready().then(function (db) {
      if (!db) {
        memory = memory.concat(rows);
        return null;
      }
      return inTransaction(db, ["sessions", "journals"], "readwrite", function (tx) {
        var sessions = tx.objectStore("sessions");
        rows.forEach(function (row) { sessions.add({ rows: row, source: "finished", tab: tab }); });
        tx.objectStore("journals").delete(tab);
      });
    }).catch(function (e) {
      memory = memory.concat(rows);
      console.warn("nuriham: a session row could not be stored: " + e);
    });
  }

  // The session under way, after its start and after every answer: `row` is
  // its "stopped" row ended now. The call only notes the snapshot; the write
  // happens in the background, never during the game's frame.
  function journal(row, answers) {
    if (!locksAvailable) return;
    var snapshot = { tab: tab, row: String(row), answers: answers | 0, gen: journalGen };
    journalNext = snapshot;
    if (!journalWriting) writeJournal();
  }

  function writeJournal() {
    var snapshot = journalNext;
    journalNext = null;
    if (!snapshot) {
      journalWriting = false;
      return;
    }
    journalWriting = true;
    Promise.all([ready(), lockHeld]).then(function (both) {
      var db = both[0];
      // Without the lock another tab could take the journal while we live.
      // A session that finished since has its record: its journal must not
      // come back.
      if (!db || !both[1] || snapshot.gen !== journalGen) return null;
      // Checked just now: a finish after this point creates its transaction
      // after this one, so its removal of the journal comes last.
      return inTransaction(db, ["journals"], "readwrite", function (tx) {
        tx.objectStore("journals").put({ tab: snapshot.tab, row: snapshot.row, answers: snapshot.answers });
      });
    }).catch(function (e) {
      console.warn("nuriham: the journal could not be written: " + e);
    }).then(writeJournal);
  }

  // ---- reading ----

  // The CSV of every stored session: the header and the rows in the order
  // the sessions finished, or "" when there is none.
  function csv() {
    return ready().then(function (db) {
      if (!db) return memory.slice();
      return inTransaction(db, ["sessions"], "readonly", function (tx) {
        var req = tx.objectStore("sessions").getAll();
        req.onsuccess = function () {
          tx.result_ = req.result.map(function (r) { return r && typeof r.rows === "string" ? r.rows : ""; });
        };
      }).then(function (rows) { return rows.concat(memory); });
    }).then(function (rows) {
      var body = rows.join("");
      return body ? header + body : "";
    });
  }

  window.NurihamStore = {
    open: open,
    sessionFinished: sessionFinished,
    journal: journal,
    csv: csv,
    fileName: function () { return fileName; },
    tab: function () { return tab; },
    ready: function () { return ready().then(function () { return null; }); }
  };
})();
