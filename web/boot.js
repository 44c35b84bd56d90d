// Starting the game in the page: checks that the browser can run it, fetches
// nuriham.js and nuriham.wasm with a progress bar, and on any failure shows
// in Korean what went wrong with a "다시 시도" button that tries again (only
// what failed, without reloading the page). Once the game has loaded, its
// files are kept for offline use by the service worker (sw.js).
//
// index.html carries the build's identifier and file sizes (written at build
// time); every file is asked for with "?v=<build>", and the service worker
// refuses a file of another build, so the page never mixes two builds.
(function () {
  "use strict";

  var root = document.documentElement;
  var BUILD = root.getAttribute("data-build") || "";
  var SIZES = {};
  try {
    SIZES = JSON.parse(root.getAttribute("data-sizes") || "{}");
  } catch (e) {
    SIZES = {};
  }
  var SCRIPT = "nuriham.js";
  var WASM = "nuriham.wasm";
  var SLOW_MS = 10000;

  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var title = document.getElementById("boot-title");
  var detail = document.getElementById("boot-detail");
  var bar = document.getElementById("boot-progress");
  var retry = document.getElementById("boot-retry");

  function versioned(name) {
    return BUILD ? name + "?v=" + encodeURIComponent(BUILD) : name;
  }

  // ---- what the player sees ----

  var slowTimer = null;

  function showLoading(text) {
    loading.hidden = false;
    loading.classList.remove("failed");
    loading.setAttribute("role", "status");
    title.textContent = text;
    detail.textContent = "";
    retry.hidden = true;
    if (slowTimer === null) {
      slowTimer = window.setTimeout(function () {
        if (!loading.classList.contains("failed")) {
          detail.textContent = "인터넷이 느리면 조금 더 걸릴 수 있습니다. 잠시만 기다려 주세요.";
        }
      }, SLOW_MS);
    }
  }

  // The percentage is shown but kept out of the live region: a screen reader
  // hears "불러오는 중입니다…" once, not every step of the download.
  var percentShown = null;

  function showProgress(fraction) {
    if (loading.classList.contains("failed")) return;  // the failure stays in view
    bar.hidden = false;
    var percent = Math.max(0, Math.min(100, Math.floor(fraction * 100)));
    bar.value = percent;
    if (!percentShown || percentShown.parentNode !== title) {
      title.textContent = "불러오는 중입니다… ";
      percentShown = document.createElement("span");
      percentShown.setAttribute("aria-hidden", "true");
      title.appendChild(percentShown);
    }
    percentShown.textContent = percent + "%";
  }

  // A failure screen: a heading, one plain line, and the retry button unless
  // trying again cannot help.
  function showFailure(heading, line, onRetry) {
    window.clearTimeout(slowTimer);
    slowTimer = null;
    loading.hidden = false;
    loading.classList.add("failed");
    loading.setAttribute("role", "alert");
    bar.hidden = true;
    title.textContent = heading;
    detail.textContent = line;
    retry.hidden = !onRetry;
    retryAction = onRetry || null;
    if (onRetry) retry.focus({ preventScroll: true });
  }

  var retryAction = null;
  retry.addEventListener("click", function () {
    var again = retryAction;
    retryAction = null;
    if (again) again();
  });

  // What a failed fetch or start means for the player.
  function explain(error, onRetry) {
    if (error && error.kind === "network" && navigator.onLine === false) {
      showFailure(
        "인터넷에 연결되어 있지 않습니다.",
        "이 기기에는 아직 게임이 저장되지 않았습니다. 인터넷에 연결한 뒤 다시 시도해 주세요.",
        onRetry);
      return;
    }
    var line;
    if (!error || !error.kind) {
      line = "게임을 시작하는 중에 문제가 생겼습니다.";
    } else if (error.kind === "http") {
      line = "서버가 게임 파일(" + error.file + ")을 보내 주지 않았습니다. (HTTP " + error.status + ")";
    } else if (error.kind === "network") {
      line = "서버에 연결하지 못해 게임 파일(" + error.file + ")을 받지 못했습니다.";
    } else if (error.kind === "broken") {
      line = "받은 게임 파일(" + error.file + ")이 손상되었습니다.";
    } else {
      line = "게임을 시작하는 중에 문제가 생겼습니다.";
    }
    showFailure("게임을 불러오지 못했습니다.", line, onRetry);
  }

  // ---- fetching with progress ----

  var received = {};

  function totalBytes() {
    return (SIZES[SCRIPT] || 0) + (SIZES[WASM] || 0);
  }

  function noteBytes(name, count) {
    received[name] = count;
    var total = totalBytes();
    if (total > 0) showProgress(((received[SCRIPT] || 0) + (received[WASM] || 0)) / total);
  }

  // Resolves to the response for one of the game's files; rejects with
  // { kind, file, status }.
  function openFile(name) {
    noteBytes(name, 0);
    return fetch(versioned(name), { credentials: "same-origin" }).then(
      function (response) {
        if (response.status === 410 && response.headers.get("X-Nuriham-Build")) {
          throw { kind: "stale", file: name };
        }
        if (!response.ok) throw { kind: "http", file: name, status: response.status };
        return response;
      },
      function () {
        throw { kind: "network", file: name };
      });
  }

  // The response's body as it arrives, counted for the progress bar, and its
  // chunks kept in `keep` (an array) when one is given. `cut.happened` tells
  // afterwards whether the connection broke off.
  function counted(name, response, keep, cut) {
    var reader = response.body.getReader();
    var count = 0;
    return new ReadableStream({
      pull: function (controller) {
        return reader.read().then(
          function (part) {
            if (part.done) {
              controller.close();
              return;
            }
            count += part.value.length;
            noteBytes(name, count);
            if (keep) keep.push(part.value);
            controller.enqueue(part.value);
          },
          function (error) {
            cut.happened = true;
            controller.error(error);
          });
      },
      cancel: function (reason) {
        return reader.cancel(reason);
      }
    });
  }

  function joined(chunks) {
    var size = chunks.reduce(function (n, c) { return n + c.length; }, 0);
    var bytes = new Uint8Array(size);
    var at = 0;
    chunks.forEach(function (c) {
      bytes.set(c, at);
      at += c.length;
    });
    return bytes;
  }

  // Resolves to the file's bytes.
  function fetchFile(name) {
    return openFile(name).then(function (response) {
      if (!response.body || !window.ReadableStream) {
        return response.arrayBuffer().then(function (buffer) {
          noteBytes(name, buffer.byteLength);
          return new Uint8Array(buffer);
        }, function () {
          throw { kind: "network", file: name };
        });
      }
      var chunks = [];
      var cut = { happened: false };
      return new Response(counted(name, response, chunks, cut)).arrayBuffer().then(
        function () { return joined(chunks); },
        function () { throw { kind: "network", file: name }; });
    });
  }

  // Resolves to the compiled .wasm, compiled while it downloads where the
  // browser can. Its bytes are kept for the offline copy on a first visit.
  function compileWasm(keepBytes) {
    return openFile(WASM).then(function (response) {
      var chunks = keepBytes ? [] : null;
      var cut = { happened: false };
      var compiled;
      if (response.body && window.ReadableStream && WebAssembly.compileStreaming) {
        compiled = WebAssembly.compileStreaming(new Response(counted(WASM, response, chunks, cut), {
          headers: { "Content-Type": "application/wasm" }
        }));
      } else {
        compiled = response.arrayBuffer().then(function (buffer) {
          noteBytes(WASM, buffer.byteLength);
          if (chunks) chunks.push(new Uint8Array(buffer));
          return WebAssembly.compile(buffer);
        }, function () {
          cut.happened = true;
          throw new Error("cut off");
        });
      }
      return compiled.then(function (module) {
        if (chunks) files[WASM] = joined(chunks);
        return module;
      }, function () {
        throw { kind: cut.happened ? "network" : "broken", file: WASM };
      });
    });
  }

  // A page whose build has been replaced while it was loading (the service
  // worker of a newer build took over) loads the new one, once.
  function reloadForNewBuild() {
    var key = "nuriham-reloaded-for";
    try {
      if (sessionStorage.getItem(key) === BUILD) return false;
      sessionStorage.setItem(key, BUILD);
    } catch (e) {
      return false;
    }
    location.reload();
    return true;
  }

  function failed(error, onRetry) {
    if (error && error.kind === "stale") {
      if (reloadForNewBuild()) return;
      showFailure("게임이 새 버전으로 바뀌었습니다.", "다시 시도를 누르면 새 버전을 불러옵니다.",
                  function () { location.reload(); });
      return;
    }
    explain(error, onRetry);
  }

  // ---- the game module ----

  var files = {};  // what was fetched, kept for the offline copy

  // The .wasm is downloaded and compiled from the start, beside nuriham.js,
  // and handed to the game when its script asks for it; a retry starts over.
  var wasmDownload = null;
  var wasmFailed = false;

  function downloadWasm() {
    var workers = serviceWorkers();
    wasmFailed = false;
    wasmDownload = compileWasm(!!(workers && !workers.controller));
    // Reported when the game asks for it.
    wasmDownload.catch(function () { wasmFailed = true; });
    return wasmDownload;
  }

  function loadWasm(imports, receive) {
    var download = wasmDownload || downloadWasm();
    wasmDownload = null;
    download
      .then(function (module) {
        title.textContent = "게임을 준비하는 중입니다…";
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          return { instance: instance, module: module };
        }, function () {
          throw { kind: "broken", file: WASM };
        });
      })
      .then(function (loaded) {
        try {
          receive(loaded.instance, loaded.module);
        } catch (e) {
          notStarted();
          return;
        }
        afterFirstScreen(keepForOffline);
      }, function (error) {
        failed(error, function () {
          showLoading("불러오는 중입니다…");
          loadWasm(imports, receive);
        });
      });
  }

  // The game's own start-up failed: only a fresh page can try again.
  function notStarted() {
    showFailure("게임을 불러오지 못했습니다.", "게임을 시작하는 중에 문제가 생겼습니다.",
                function () { location.reload(); });
  }

  function loadScript() {
    fetchFile(SCRIPT)
      .then(function (bytes) {
        files[SCRIPT] = bytes;
        var script = document.createElement("script");
        script.text = new TextDecoder().decode(bytes);
        document.body.appendChild(script);
      })
      .catch(function (error) {
        failed(error, function () {
          showLoading("불러오는 중입니다…");
          if (wasmFailed) downloadWasm();
          loadScript();
        });
      });
  }

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // The page fetches the .wasm itself: for the progress, for a retry that
    // does not reload the page, and to ask for this build's file.
    instantiateWasm: function (imports, receive) {
      loadWasm(imports, receive);
      return {};
    },
    onAbort: notStarted
  };

  // ---- the offline copy ----

  // Runs `then` once the game shows its first screen (the page hides the
  // loading screen then), so that keeping the offline copy does not slow
  // the start down.
  function afterFirstScreen(then) {
    var done = false;
    function run() {
      if (done) return;
      done = true;
      observer.disconnect();
      window.clearTimeout(slowTimer);
      window.setTimeout(then, 500);
    }
    var observer = new MutationObserver(function () {
      if (loading.hidden) run();
    });
    observer.observe(loading, { attributes: true, attributeFilter: ["hidden"] });
    if (loading.hidden) run();
  }

  function serviceWorkers() {
    return "serviceWorker" in navigator ? navigator.serviceWorker : null;
  }

  // Stores the two large files this page has just fetched in the cache the
  // service worker will fill (it checks them against their digests), so a
  // first visit downloads them once, then registers the worker.
  function keepForOffline() {
    var workers = serviceWorkers();
    var fetched = files;
    files = {};
    if (!workers || !BUILD) return;
    var stored = Promise.resolve();
    if (!workers.controller && window.caches) {
      stored = caches.open("nuriham-" + BUILD).then(function (cache) {
        return Promise.all(Object.keys(fetched).map(function (name) {
          var type = name === WASM ? "application/wasm" : "text/javascript";
          return cache.put(new URL(name, document.baseURI).href,
                           new Response(fetched[name], { headers: { "Content-Type": type } }));
        }));
      });
    }
    stored
      .catch(function () {})
      .then(function () { return workers.register("sw.js", { updateViaCache: "none" }); })
      .then(function (registration) { return registration.update(); })
      .catch(function () {});
  }

  // ---- start ----

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    showFailure(
      "이 브라우저에서는 게임을 할 수 없습니다.",
      "웹어셈블리(WebAssembly)를 쓸 수 없는 브라우저입니다. 최신 크롬, 엣지, 사파리, 파이어폭스에서 열어 주세요.",
      null);
    return;
  }
  showLoading("불러오는 중입니다…");
  downloadWasm();
  loadScript();
})();
