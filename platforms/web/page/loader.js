// Starts the program in its page: checks that the browser has what Qt's
// WebAssembly port needs, downloads the program's two files with the
// download's progress shown, and hands Qt the box to draw the window in.
// Anything that stops it is said in the box, in words. Then it keeps the
// window whole when the screen's pixel ratio changes, lets the keyboard
// leave the window, scales the window's box down where the page is narrower
// than the window, and keeps the page's files for visits without the
// network.
"use strict";

(function () {
    const screen = document.getElementById("screen");
    const place = document.getElementById("place");
    const status = document.getElementById("status");
    const message = document.getElementById("message");
    const progress = document.getElementById("progress");
    const detail = document.getElementById("detail");
    const program = screen.dataset.program;
    const build = screen.dataset.build;
    // This build's files, kept by the service worker (sw.js) under its name.
    const keep = "serviceWorker" in navigator && "caches" in window;
    const cacheName = program + "-" + build;
    // The sizes of the files as they were built. A server may compress them
    // on the way, and then the size it announces is not what arrives, so the
    // progress counts the bytes the browser hands on against these.
    const files = [
        { name: program + ".js", bytes: Number(screen.dataset.jsBytes) },
        { name: program + ".wasm", bytes: Number(screen.dataset.wasmBytes) },
    ];
    const total = files.reduce((sum, file) => sum + file.bytes, 0);
    let received = 0;

    // Said to a screen reader when loading starts, and when it ends or fails,
    // not at every percent: in the live region the window's presses are
    // said in (controls.js).
    function tell(sentence) {
        driftdotsControls.announce(sentence);
    }

    function fail(what, hint) {
        status.hidden = false;
        status.classList.add("failed");
        progress.hidden = true;
        message.textContent = program + " cannot run here: " + what;
        detail.textContent = hint || "";
        detail.removeAttribute("aria-hidden");
        tell(message.textContent + " " + detail.textContent);
    }

    function hasWebAssembly() {
        return typeof WebAssembly === "object" && typeof WebAssembly.instantiate === "function";
    }

    function megabytes(bytes) {
        return (bytes / 1e6).toFixed(1) + " MB";
    }

    function showProgress() {
        const share = Math.min(received / total, 1);
        progress.value = share;
        detail.textContent = Math.floor(share * 100) + " % of " + megabytes(total);
    }

    // The response, its body counted as it arrives; where the browser has
    // no streams, once it is all there.
    async function counted(response) {
        if (!response.body) {
            const data = await response.arrayBuffer();
            received += data.byteLength;
            showProgress();
            return new Response(data);
        }
        const reader = response.body.getReader();
        return new Response(new ReadableStream({
            async pull(controller) {
                const { done, value } = await reader.read();
                if (done) {
                    controller.close();
                    return;
                }
                received += value.byteLength;
                showProgress();
                controller.enqueue(value);
            },
            cancel(reason) {
                return reader.cancel(reason);
            },
        }));
    }

    class DownloadError extends Error {}

    async function download(file) {
        let response;
        const url = file.name + "?build=" + build;
        try {
            response = await fetch(url);
        } catch (e) {
            throw new DownloadError(file.name + " did not download (" + e.message + ").");
        }
        if (!response.ok) {
            throw new DownloadError(file.name + " did not download (" + response.status + " " +
                                    response.statusText + ").");
        }
        if (keep) {
            // Kept as it arrives, for the next visit without the network.
            const copy = response.clone();
            caches.open(cacheName).then((cache) => cache.put(url, copy)).catch(() => {});
        }
        return response;
    }

    // The program's JavaScript half, run as a script of the page; it defines
    // createQtAppInstance.
    async function loadScript(file) {
        const text = await (await counted(await download(file))).text();
        const url = URL.createObjectURL(new Blob([text], { type: "text/javascript" }));
        try {
            await new Promise((resolve, reject) => {
                const script = document.createElement("script");
                script.src = url;
                script.onload = resolve;
                script.onerror = () => reject(new Error(file.name + " did not run"));
                document.body.appendChild(script);
            });
        } finally {
            URL.revokeObjectURL(url);
        }
    }

    // The WebAssembly half, compiled while it downloads where the browser
    // can. The body is handed on with the type compiling needs, whatever
    // type the server gave it.
    async function compile(file) {
        const response = await counted(await download(file));
        if (typeof WebAssembly.compileStreaming === "function" && response.body) {
            return WebAssembly.compileStreaming(
                new Response(response.body, { headers: { "Content-Type": "application/wasm" } }));
        }
        return WebAssembly.compile(await response.arrayBuffer());
    }

    async function start() {
        if (!hasWebAssembly()) {
            fail("this browser has no WebAssembly.",
                 program + " is a WebAssembly program. It runs in current versions of Firefox, " +
                 "Chrome, Edge and Safari, unless WebAssembly has been turned off in them.");
            return;
        }

        tell("Loading " + program + ".");
        showProgress();
        let module;
        try {
            [, module] = await Promise.all([loadScript(files[0]), compile(files[1])]);
        } catch (e) {
            if (e instanceof DownloadError) {
                fail(e.message, location.protocol === "file:"
                     ? "Open the page from a web server, not as a file: python3 -m http.server, " +
                       "started in its folder, serves it on http://127.0.0.1:8000/."
                     : "Check the connection and reload the page.");
            } else {
                fail("its program did not load (" + e.message + ").");
            }
            return;
        }

        message.textContent = "Starting " + program + "…";
        let instance;
        try {
            instance = await createQtAppInstance({
                // Qt's screen: a canvas it makes inside the box, as large as
                // the box.
                qtContainerElements: [screen],
                instantiateWasm(imports, done) {
                    WebAssembly.instantiate(module, imports).then(
                        (instance) => done(instance, module),
                        (e) => fail("its program did not start (" + e.message + ")."));
                    return {};
                },
                print: (text) => console.log(text),
                printErr: (text) => console.warn(text),
                onAbort: (what) => fail("it stopped (" + what + ")."),
            });
        } catch (e) {
            fail("it stopped (" + e.message + ").");
            return;
        }
        status.hidden = true;
        const canvas = screen.querySelector("canvas");
        driftdotsControls.attach(instance, canvas);
        windowInPage(instance, canvas);
        keepWhole(instance);
        tell(program + " has loaded.");
        // Qt draws on the browser's next frame; a callback asked for now runs
        // in that frame, after Qt's.
        requestAnimationFrame(() => performance.mark("first-frame"));
    }

    // The canvas is the window: one stop in the page's Tab order, named as
    // the window is, and a group of controls that a screen reader calls a
    // window. (As an application, Orca called it "embedded", and took it for
    // a document of its own, whose name it leaves out reading line by line.)
    // Qt makes it editable only to receive pasted text, which the window
    // never takes, and a screen reader would call it a text field.
    function windowInPage(instance, canvas) {
        canvas.contentEditable = "false";
        canvas.tabIndex = 0;
        canvas.setAttribute("role", "group");
        canvas.setAttribute("aria-roledescription", "window");
        canvas.setAttribute("aria-label", "Form1");
        // The window has the keyboard once the page has loaded, as Qt gave
        // it; no longer editable, the canvas had lost it.
        canvas.focus();
        // Tab on the window's last control, or Shift+Tab on its first, goes
        // on to the page: Qt never sees that key, and the browser moves the
        // focus as it does for any other element.
        screen.addEventListener("keydown", (event) => {
            if (event.key !== "Tab" || event.target !== canvas) {
                return;
            }
            const stops = driftdotsControls.tabStops();
            const edge = event.shiftKey ? stops[0] : stops[stops.length - 1];
            if (stops.length && driftdotsControls.focusedIndex() === edge) {
                event.stopPropagation();
            }
        }, true);
        // Coming back by Tab, the first control has the focus; by
        // Shift+Tab, the last: which way it came is where from, before the
        // window or after it. While the window does not have the keyboard,
        // its box is a stop of its own just before the canvas, so that Tab
        // from outside the page (the browser's toolbar, the address bar:
        // the keys pressed there the page never sees) comes to the page's
        // first stop, the box, which hands it on; while the browser's window
        // itself coming back to the front gives the canvas the focus
        // straight back, from nowhere, with the control it had. A pointer or
        // a mirror chooses its control itself.
        screen.tabIndex = document.activeElement === canvas ? -1 : 0;
        screen.addEventListener("focus", () => canvas.focus());
        canvas.addEventListener("blur", () => { screen.tabIndex = 0; });
        canvas.addEventListener("focus", (event) => {
            screen.tabIndex = -1;
            const from = event.relatedTarget;
            const stops = driftdotsControls.tabStops();
            if (!from || !stops.length || driftdotsControls.holds(from) ||
                !canvas.matches(":focus-visible")) {
                return;
            }
            const back = (canvas.compareDocumentPosition(from) &
                          Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
            instance.driftdotsFocus(back ? stops[stops.length - 1] : stops[0], back);
        });
    }

    // The window whole at any pixel ratio: browser zoom and a move to
    // another screen change it on an open page, and so does a change of the
    // box's scale; Qt 6.4 reads it only as the page resizes, and then draws
    // anew only what changes. A query of the ratio it has now hears a change
    // at once; not every browser tells the page of every change (a moved
    // window, DevTools' emulation), so it is also looked at four times a
    // second.
    function keepWhole(instance) {
        let ratio = devicePixelRatio;
        let drawn = ratio * scale;
        function redraw() {
            if (devicePixelRatio * scale === drawn) {
                return;
            }
            drawn = devicePixelRatio * scale;
            instance.qtResizeAllScreens(null);
            instance.driftdotsRepaint();
            if (devicePixelRatio !== ratio) {
                ratio = devicePixelRatio;
                watch();
            }
        }
        function watch() {
            matchMedia("(resolution: " + ratio + "dppx)")
                .addEventListener("change", redraw, { once: true });
        }
        watch();
        onScale = redraw;
        setInterval(redraw, 250);
    }

    // Where the page is narrower than the window (a phone in portrait, a
    // narrow browser window), the window's place in it is, and the window is
    // scaled down to it whole, so that the page never scrolls sideways. Qt's
    // port (a patch) takes the scale into its pixel ratio and into where
    // clicks and touches land.
    const windowWidth = Number(screen.dataset.width);
    let scale = 1;
    let onScale = () => {};
    function fit() {
        const across = place.getBoundingClientRect().width;
        scale = across > 0 ? Math.min(1, across / windowWidth) : 1;
        screen.style.transform = scale < 1 ? "scale(" + scale + ")" : "";
        onScale();
    }
    fit();
    new ResizeObserver(fit).observe(place);

    if (keep) {
        navigator.serviceWorker.register("sw.js").catch(() => {});
    }
    // The program is downloaded once the page's text has been drawn, so that
    // on a slow line the text does not wait behind it: once the browser
    // reports the first paint, where it reports paints, or after two frames.
    // A page opened in a hidden tab draws nothing, and starts at once; a
    // browser that reports no paint at all starts it within a second.
    function afterFirstPaint(then) {
        let started = false;
        const go = () => {
            if (!started) {
                started = true;
                then();
            }
        };
        if (document.visibilityState === "hidden") {
            go();
            return;
        }
        const types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
        if (types.includes("paint")) {
            new PerformanceObserver((list, observer) => {
                if (list.getEntriesByName("first-contentful-paint").length) {
                    observer.disconnect();
                    go();
                }
            }).observe({ type: "paint", buffered: true });
        } else {
            requestAnimationFrame(() => requestAnimationFrame(go));
        }
        setTimeout(go, 1000);
    }

    afterFirstPaint(start);
})();
