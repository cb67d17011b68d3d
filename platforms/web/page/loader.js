// Starts the program in its page: checks that the browser has what Qt's
// WebAssembly port needs, downloads the program's two files with the
// download's progress shown, and hands Qt the box to draw the window in.
// Anything that stops it is said in the box, in words.
"use strict";

(function () {
    const screen = document.getElementById("screen");
    const status = document.getElementById("status");
    const message = document.getElementById("message");
    const progress = document.getElementById("progress");
    const detail = document.getElementById("detail");
    const program = screen.dataset.program;
    // The sizes of the files as they were built. A server may compress them
    // on the way, and then the size it announces is not what arrives, so the
    // progress counts the bytes the browser hands on against these.
    const files = [
        { name: program + ".js", bytes: Number(screen.dataset.jsBytes) },
        { name: program + ".wasm", bytes: Number(screen.dataset.wasmBytes) },
    ];
    const total = files.reduce((sum, file) => sum + file.bytes, 0);
    let received = 0;

    function fail(what, hint) {
        status.hidden = false;
        status.classList.add("failed");
        progress.hidden = true;
        message.textContent = program + " cannot run here: " + what;
        detail.textContent = hint || "";
    }

    function hasWebAssembly() {
        return typeof WebAssembly === "object" && typeof WebAssembly.instantiate === "function";
    }

    function hasWebGL() {
        try {
            const canvas = document.createElement("canvas");
            return !!(window.WebGLRenderingContext &&
                      (canvas.getContext("webgl2") || canvas.getContext("webgl")));
        } catch (e) {
            return false;
        }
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
        try {
            response = await fetch(file.name);
        } catch (e) {
            throw new DownloadError(file.name + " did not download (" + e.message + ").");
        }
        if (!response.ok) {
            throw new DownloadError(file.name + " did not download (" + response.status + " " +
                                    response.statusText + ").");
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
        if (!hasWebGL()) {
            fail("this browser offers no WebGL.",
                 program + " draws its window through WebGL. WebGL may be turned off in the " +
                 "browser's settings, or not offered for this graphics card or its driver.");
            return;
        }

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
        try {
            await createQtAppInstance({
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
        // Qt draws on the browser's next frame; a callback asked for now runs
        // in that frame, after Qt's.
        requestAnimationFrame(() => performance.mark("first-frame"));
    }

    start();
})();
