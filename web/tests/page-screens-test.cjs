// The page as screens, paper and the network meet it: the whole page in view from 800 pixels wide to 4K
// and at 200 % zoom, captions within their controls, the printed chart (chromium's PDF, read back with
// poppler's pdftotext), the list of the controls, the system's dark or light colours, and the copy the
// browser keeps: the page opens and works with its server stopped, and a new build replaces the copy.
//   node page-screens-test.cjs    with SITE, OMRO_CLI, WORK and SHOTS (where the screenshots go) in the environment.
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const {
    surfaceX, work, omroCli, mapFile, dumpBytes, expect, openPage, closePage, caption, choose, editRec1, answerBox,
    panelActs, connectTo, loadThroughPicker, reloadPage, site, serveSiteCopy, runPageTests,
} = require("./page-harness.cjs");

const shots = path.resolve(process.env.SHOTS);
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

const tests = [];
const test = (name, body) => tests.push({ name, body });

// What lies outside the window, or past its edges so that the page scrolls; "" when everything is in view.
function outOfView(page) {
    return page.evaluate(() => {
        const faults = [];
        const root = document.scrollingElement;
        if (root.scrollWidth > innerWidth || root.scrollHeight > innerHeight) {
            faults.push(`the page scrolls: ${root.scrollWidth} x ${root.scrollHeight} in ${innerWidth} x ${innerHeight}`);
        }
        const shown = [...document.querySelectorAll("main button, main select, main label, [data-control-id], #surface svg, .lines")];
        for (const item of shown) {
            const r = item.getBoundingClientRect();
            if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
                faults.push(`${item.id || item.getAttribute("data-control-id") || item.textContent.trim() || item.tagName} at ${Math.round(r.left)},${Math.round(r.top)} to ${Math.round(r.right)},${Math.round(r.bottom)}`);
            }
        }
        return faults.slice(0, 4).join("; ");
    });
}

// Whether the picture is as large as the window lets it be: as wide as the page, or reaching down to the
// editor's line.
function pictureFills(page) {
    return page.evaluate(() => {
        const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
        const picture = document.querySelector("#surface svg").getBoundingClientRect();
        const panel = document.querySelector(".board-panel").getBoundingClientRect();
        const editor = document.querySelector(".editor").getBoundingClientRect();
        return picture.width >= innerWidth - 4 * rem - 8 || panel.bottom >= editor.top - rem;
    });
}

// The windows the page is tried in: 200 % zoom halves the page's own pixels, which deviceScaleFactor 2 then
// draws at the screen's.
const screens = [
    { name: "800x1000", viewport: { width: 800, height: 1000 } },
    { name: "1366x768", viewport: { width: 1366, height: 768 } },
    { name: "3840x2160", viewport: { width: 3840, height: 2160 } },
    { name: "1366x768-zoom200", viewport: { width: 683, height: 384, deviceScaleFactor: 2 } },
    { name: "3840x2160-zoom200", viewport: { width: 1920, height: 1080, deviceScaleFactor: 2 } },
];

test("every window from 800 pixels wide to 4K, and at 200 % zoom, shows the whole page, the picture as large as it fits", async (browser, address) => {
    for (const { name, viewport } of screens) {
        const page = await openPage(browser, address, "ports", [surfaceX], viewport);
        const firstSteps = await page.$eval("#first-steps", (p) => getComputedStyle(p).visibility === "visible" && p.textContent);
        expect(firstSteps === "Click a control to see the message it sends", `${name}: a first visit says ${JSON.stringify(firstSteps)}`);
        await choose(page, "#control-mode", "pro-tools");
        await page.click('[data-control-id="57"]');
        expect(await page.$eval("#first-steps", (p) => getComputedStyle(p).visibility === "hidden"), `${name}: the first steps stayed once a control was chosen`);
        for (const product of ["X", "XS"]) {
            const fault = await outOfView(page);
            expect(fault === "", `${name}, ${product}: ${fault}`);
            expect(await pictureFills(page), `${name}, ${product}: the picture is smaller than the window lets it be`);
            if (product === "X") {
                await page.screenshot({ path: path.join(shots, `screens-${name}.png`) });
                await page.click("#product-button");
            }
        }
        await closePage(page);
    }
});

test("captions stay within their controls in every mode, on the X and the XS", async (browser, address) => {
    const page = await openPage(browser, address);
    for (const product of ["X", "XS"]) {
        for (const mode of ["mackie", "logic", "pro-tools", "user-defined"]) {
            await choose(page, "#control-mode", mode);
            const spilling = await page.$$eval("[data-face-of]", (faces) => faces.filter((face) => face.textContent).flatMap((face) => {
                const group = document.querySelector(`[data-control-id="${face.dataset.faceOf}"]`);
                const text = face.getBBox(), shape = group.querySelector("rect, circle").getBBox();
                const { e: left, f: top } = group.transform.baseVal.consolidate().matrix;
                const inside = text.x >= left + shape.x - 0.5 && text.y >= top + shape.y - 0.5
                            && text.x + text.width <= left + shape.x + shape.width + 0.5 && text.y + text.height <= top + shape.y + shape.height + 0.5;
                return inside ? [] : [`"${face.textContent}" on control ${face.dataset.faceOf}`];
            }));
            expect(spilling.length === 0, `${mode} on the ${product}: ${spilling.slice(0, 5).join(", ")}`);
        }
        await page.click("#product-button");
    }
    await choose(page, "#control-mode", "pro-tools");
    const lines = await page.$$eval('[data-face-of="57"] tspan', (spans) => spans.map((s) => s.textContent));
    expect(JSON.stringify(lines) === JSON.stringify(["Plugin", "Assign"]), `HUI's "Plugin Assign" reads ${JSON.stringify(lines)}`);
    await closePage(page);
});

test("a long connection line and a long \"Also sent by\" move neither the picture nor the commands", async (browser, address) => {
    for (const viewport of [{ width: 800, height: 1000 }, { width: 683, height: 384, deviceScaleFactor: 2 }]) {
        const page = await openPage(browser, address, "ports", [surfaceX], viewport);
        const places = () => page.evaluate(() => ["#surface svg", ".editor", ".commands"].map((s) => {
            const r = document.querySelector(s).getBoundingClientRect();
            return [r.x, r.y, r.width, r.height].map(Math.round).join(",");
        }).join(" "));
        const before = await places();
        await connectTo(page, surfaceX);
        await page.evaluate((name) => window.omroFakeMidi.removePort(name), surfaceX);
        await page.waitForFunction(() => document.querySelector("#connection").textContent.includes("is gone"));
        // Every REC button sends REC 1's note: REC 1 names seven others.
        await choose(page, "#control-mode", "user-defined");
        for (let id = 2; id <= 8; ++id) {
            await page.click(`[data-control-id="${id}"]`);
            await choose(page, "#message", 0);
        }
        await page.click('[data-control-id="1"]');
        const also = await page.$eval("#also-sent-by", (p) => [p.textContent, p.title]);
        expect(also[0] === "Also sent by: REC 2, REC 3, REC 4, REC 5, REC 6, REC 7, REC 8" && also[1] === also[0], `"Also sent by" reads ${JSON.stringify(also)}`);
        const after = await places();
        expect(after === before, `${viewport.width}x${viewport.height}: the page moved from ${before} to ${after}`);
        const fault = await outOfView(page);
        expect(fault === "", `${viewport.width}x${viewport.height}: ${fault}`);
        await closePage(page);
    }
});

// The PDF's text, as poppler reads it, and its number of pages.
function pdfText(file) {
    return { text: execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" }),
             pages: Number(/^Pages:\s+(\d+)/m.exec(execFileSync("pdfinfo", [file], { encoding: "utf8" }))[1]) };
}

test("printing gives one page: the chart of the shown map with each control's caption and name, headed with the product and the mode, and no buttons", async (browser, address) => {
    const page = await openPage(browser, address);
    await choose(page, "#control-mode", "pro-tools");
    await page.click('[data-control-id="57"]');
    // The list shown on the screen is not what is printed.
    await page.click("#list-button");
    const file = path.join(shots, "chart-hui.pdf");
    await page.pdf({ path: file, preferCSSPageSize: true });
    execFileSync("pdftoppm", ["-r", "110", "-png", "-singlefile", file, path.join(shots, "chart-hui")]);
    const { text, pages } = pdfText(file);
    expect(pages === 1, `the chart took ${pages} pages`);
    const words = text.split(/\s+/);
    for (const shown of ["ZentrolaPro", "HUI", "Plugin", "Assign", "Instrmt", "Rack", "Jog", "wheel", "Master", "fader", "Knob", "Vol.M", "Tape", "Tspt?"]) {
        expect(words.includes(shown), `the chart lacks "${shown}"`);
    }
    for (const command of ["Connect", "Data", "Load", "Firmware", "Redo", "List", "Channel", "Function"]) {
        expect(!words.includes(command), `the chart shows "${command}"`);
    }
    await closePage(page);
});

test("the list of the controls is a table a screen reader reads, from the core, and follows the map", async (browser, address) => {
    const page = await openPage(browser, address);
    await choose(page, "#control-mode", "user-defined");
    await page.click('[data-control-id="2"]');
    await choose(page, "#message", 0);
    await page.click("#list-button");
    const rows = () => page.$$eval("#control-list-rows tr", (all) => all.map((tr) => [...tr.children].map((cell) => cell.textContent)));
    const shown = JSON.parse(omroCli("show", mapFile("list.omro", ["2", "--value", "0"]), "--json"));
    const expected = shown.controls.map((c) => [c.name, String(c.channel)]);
    const listed = await rows();
    expect(JSON.stringify(listed.map((r) => [r[0], r[2]])) === JSON.stringify(expected), `the list's names and channels: ${JSON.stringify(listed.slice(0, 3))}`);
    expect(JSON.stringify(listed.slice(0, 3)) === JSON.stringify([["REC 1", "Note C(-1)", "1", "REC 2"], ["REC 2", "Note C(-1)", "1", "REC 1"], ["REC 3", "Note D(-1)", "1", ""]]),
           `the list begins ${JSON.stringify(listed.slice(0, 3))}`);

    const tree = await page.accessibility.snapshot({ root: await page.$("#control-list table"), interestingOnly: false });
    const found = (node, role) => (node.role === role ? 1 : 0) + (node.children ?? []).reduce((n, child) => n + found(child, role), 0);
    expect(tree.role === "table" && tree.name === "ZentrolaPro X in User Defined (MCP)" && found(tree, "row") === 115 && found(tree, "columnheader") === 4,
           `the screen reader meets ${tree.role} "${tree.name}" with ${found(tree, "row")} rows`);

    await choose(page, "#control-mode", "pro-tools");
    const hui = await rows();
    expect(JSON.stringify(hui[56]) === JSON.stringify(["Send", "Plugin Assign", "-", ""]), `HUI's control 57 is listed as ${JSON.stringify(hui[56])}`);
    await page.click("#product-button");
    expect((await rows()).length === 58, "the XS's list is not its 58 controls");
    await page.evaluate(axeSource);
    const faults = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] })).violations
        .filter((v) => v.impact === "serious" || v.impact === "critical").map((v) => v.id));
    expect(faults.length === 0, `axe-core over the list: ${faults.join(", ")}`);
    await page.click("#list-button");
    expect(await page.$eval("#control-list", (list) => list.hidden) && await page.$eval("#surface svg", (svg) => getComputedStyle(svg).visibility === "visible"),
           "the toggle did not bring the picture back");
    await closePage(page);
});

test("the colours follow the system's dark or light preference, readable in both", async (browser, address) => {
    const page = await openPage(browser, address);
    await page.click('[data-control-id="1"]');
    await page.evaluate(axeSource);
    for (const scheme of ["light", "dark"]) {
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
        const [ground, text] = await page.evaluate(() => [getComputedStyle(document.body).backgroundColor, getComputedStyle(document.querySelector("label")).color]);
        const light = (colour) => colour.match(/\d+/g).slice(0, 3).reduce((sum, part) => sum + Number(part), 0) > 3 * 128;
        expect(light(ground) === (scheme === "light") && light(text) === (scheme === "dark"), `${scheme}: the page is ${ground} with labels in ${text}`);
        const faults = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] })).violations
            .filter((v) => v.impact === "serious" || v.impact === "critical").map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", ")}`));
        expect(faults.length === 0, `axe-core in ${scheme}: ${faults.join("; ")}`);
        await page.screenshot({ path: path.join(shots, `screens-${scheme}.png`) });
    }
    await closePage(page);
});

const serverGone = (address) => fetch(address).then(() => false, () => true);

// Waits until the page says the browser keeps its copy.
const copyKept = (page) => page.waitForSelector("html[data-offline-copy=kept]", { timeout: 20000 });


test("after one visit the page opens and works with its server stopped: edit, save, load, connect and send; and the browser can install it", async (browser) => {
    const served = await serveSiteCopy(path.join(work, "offline-site"));
    let page;
    try {
        // The browser offers to install only outside a private window, which each test's own context is.
        const probe = await browser.newPage();
        await probe.goto(served.address, { waitUntil: "load" });
        await copyKept(probe);
        const installable = await (await probe.createCDPSession()).send("Page.getInstallabilityErrors");
        await probe.close();
        expect(installable.installabilityErrors.length === 0, `the browser would not install the page: ${JSON.stringify(installable.installabilityErrors)}`);
        page = await openPage(browser, served.address);
        await copyKept(page);
    } finally {
        await served.stop();
    }
    expect(await serverGone(served.address), "the site's server still answers");

    await reloadPage(page);
    expect(await page.evaluate(() => navigator.serviceWorker.controller !== null), "the page was not served from its kept copy");
    await editRec1(page);
    expect((await caption(page, 1)).includes("CC 7, channel 5"), "editing stopped offline");
    await panelActs(page, () => page.click("#save-button"));
    const made = fs.readFileSync(mapFile("offline-rec1.omro", ["1", "--type", "cc", "--chan", "5", "--value", "7"]));
    expect(Buffer.from(await page.evaluate(() => window.omroSaved[0] ?? [])).equals(made), "Save File offline wrote other bytes than omro-cli set");
    await panelActs(page, () => loadThroughPicker(page, mapFile("offline-rec3.omro", ["3", "--type", "cc", "--chan", "2", "--value", "5"])));
    expect((await caption(page, 3)).includes("CC 5, channel 2"), "Load File offline did not load");
    await connectTo(page, surfaceX);
    await page.click("#send-button");
    const box = await answerBox(page, "OK");
    expect(box.text.startsWith("Done!"), `Send Data offline said ${JSON.stringify(box)}`);
    const wire = await page.evaluate(() => window.omroWire.map((m) => m.bytes));
    expect(JSON.stringify(wire) === JSON.stringify(dumpBytes(path.join(work, "offline-rec3.omro"))), "Send Data offline sent other bytes than omro-cli dump");
    await closePage(page);
});

test("a new build of the site replaces the kept copy at the next visit", async (browser) => {
    const folder = path.join(work, "updated-site");
    const served = await serveSiteCopy(folder);
    try {
        await updatedCopy(browser, folder, served);
    } finally {
        await served.stop();
    }
});

async function updatedCopy(browser, folder, served) {
    const kept = (page) => page.evaluate(() => caches.keys());
    const buildOf = () => /"version":"([0-9a-f]+)"/.exec(fs.readFileSync(path.join(folder, "sw.js"), "utf8"))[1];
    const page = await openPage(browser, served.address);
    await copyKept(page);
    const first = buildOf();
    expect(JSON.stringify(await kept(page)) === JSON.stringify([`omro-${first}`]), `the first visit keeps ${JSON.stringify(await kept(page))}`);

    // The new build: a changed page, stamped as scripts/build-web.sh stamps it.
    const index = path.join(folder, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<head>", '<head>\n<meta name="omro-build" content="second">'));
    execFileSync(process.execPath, [path.join(__dirname, "..", "tools", "stamp-offline-copy.mjs"), folder,
                                    path.join(path.dirname(site), "worker", "service-worker.js")]);
    const second = buildOf();
    expect(second !== first, "the stamp did not change with the page");
    const isSecond = () => page.evaluate(() => document.querySelector('meta[name="omro-build"]')?.content === "second");

    await reloadPage(page);
    expect(await isSecond(), "the next visit online did not show the new build");
    await page.waitForFunction((name) => caches.keys().then((names) => names.length === 1 && names[0] === name), { timeout: 20000 }, `omro-${second}`);
    await served.stop();
    expect(await serverGone(served.address), "the site's server still answers");
    await reloadPage(page);
    expect(await isSecond(), "offline, the kept copy is still the old build");
    await closePage(page);
}

(async () => {
    fs.mkdirSync(shots, { recursive: true });
    await runPageTests(tests, "page", "the screens' page tests");
})();
