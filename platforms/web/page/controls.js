// The window's controls as assistive technology meets them in the page. Qt
// 6.4 draws the window into one canvas; the program (page_bridge.cpp)
// describes each of its controls here from the accessibility events the
// desktop's screen readers get, and these HTML mirrors, after the canvas
// in the page's order, carry the same names, descriptions, values and
// states. The canvas keeps the keyboard, as the window needs it, and names
// the mirror of the control that has the focus as its active descendant. A
// mirror that a screen reader gives the focus to (browse mode) hands it on
// to its control in the window, and a press on a mirror presses the
// control; what a press changed is said in a live region, in the window's
// words.
"use strict";

window.driftdotsControls = (function () {
    const box = document.getElementById("controls");
    const said = document.getElementById("said");
    let program = null;   // the running program's module, once it has started
    let canvas = null;
    let mirrors = [];     // by the program's index
    let focused = -1;
    const SAID_FOR_MS = 5000;

    function make(control) {
        let element;
        switch (control.role) {
        case "slider":
            element = document.createElement("input");
            element.type = "range";
            // A value set through the browser's accessibility interface.
            element.addEventListener("input", () => program.driftdotsSetValue(
                control.index, Number(element.value)));
            break;
        case "button":
            element = document.createElement("button");
            element.type = "button";
            element.addEventListener("click", () => program.driftdotsPress(control.index));
            break;
        case "checkbox":
            element = document.createElement("input");
            element.type = "checkbox";
            // The window's state comes back through update(), as the
            // browser's own toggle has it.
            element.addEventListener("click", () => program.driftdotsPress(control.index));
            break;
        case "img":
            element = document.createElement("div");
            element.setAttribute("role", "img");
            break;
        default:
            element = document.createElement("span");
        }
        // Named as the window names the control: "control-cmdAdd".
        element.id = "control-" + control.control;
        // Reached through the window's own Tab order, not the page's. A
        // screen reader's browse mode still focuses it (B, X, Return), and
        // Tab from there must go on in the window's order: the control in
        // the window takes the focus, and the canvas the keyboard.
        if (control.focusable) {
            element.tabIndex = -1;
            element.dataset.tabStop = "";
            element.addEventListener("focus", () => {
                if (canvas) {
                    program.driftdotsFocus(control.index, false);
                    canvas.focus();
                }
            });
        }
        return element;
    }

    function update(control) {
        let element = mirrors[control.index];
        if (!element) {
            return;
        }
        // Firefox holds back the news of a changed description until the
        // element has the focus, and then sends it after the focus, so that
        // a screen reader says it twice (the canvas's "3 dots, moving"). A
        // mirror whose words change while another control has the focus is
        // made anew: its words are then simply what it has when the focus
        // comes.
        if (control.index !== focused && element.isConnected &&
            words(element) !== [control.name, control.description || null].join("\n")) {
            const fresh = make(control);
            element.replaceWith(fresh);
            element = mirrors[control.index] = fresh;
        }
        if (control.role === "button") {
            element.textContent = control.name;
        } else if (control.role === "text") {
            element.textContent = control.name;
        } else {
            element.setAttribute("aria-label", control.name);
        }
        if (control.description) {
            element.setAttribute("aria-description", control.description);
        } else {
            element.removeAttribute("aria-description");
        }
        if (control.role === "checkbox") {
            element.checked = control.checked;
        }
        if (control.role === "slider") {
            element.min = control.minimum;
            element.max = control.maximum;
            element.step = control.step;
            element.value = control.value;
            // Chromium tells assistive technology of a change of the
            // attribute, not of the value set from a script.
            element.setAttribute("aria-valuenow", control.value);
        }
    }

    // The name and description a mirror has now.
    function words(element) {
        const name = element.getAttribute("aria-label") ?? element.textContent;
        return [name, element.getAttribute("aria-description")].join("\n");
    }

    return {
        // Called by the loader with the program that has just started.
        attach(module, element) {
            program = module;
            canvas = element;
            // Over the window, after it in the page's order.
            canvas.after(box);
        },
        // Whether element is one of the mirrors.
        holds(element) {
            return element instanceof Node && box.contains(element);
        },
        build(controls) {
            box.replaceChildren();
            mirrors = [];
            for (const control of controls) {
                mirrors[control.index] = make(control);
                update(control);
                box.appendChild(mirrors[control.index]);
            }
            if (focused >= 0) {
                this.focus(focused);
            }
        },
        update,
        focus(index) {
            focused = index;
            if (canvas && mirrors[index]) {
                canvas.setAttribute("aria-activedescendant", mirrors[index].id);
            }
        },
        // The window's tab stops, first and last, by the program's index.
        tabStops() {
            return mirrors.flatMap((m, index) => (m && "tabStop" in m.dataset ? [index] : []));
        },
        focusedIndex() {
            return focused;
        },
        announce(sentence) {
            // A new line each time, so that a sentence said twice in a row
            // is said again. It stays a while, as a screen reader may read
            // it only after the next has come (Orca in Firefox, at a first
            // visit, missed "Loading" replaced by "has loaded" a fraction of
            // a second later), and then goes, so that reading the page does
            // not meet old news.
            const line = document.createElement("p");
            line.textContent = sentence;
            said.appendChild(line);
            setTimeout(() => line.remove(), SAID_FOR_MS);
        },
    };
})();
