// What the page's tests and benchmark share: the page served on 127.0.0.1 and opened in Debian's chromium
// with a MIDI system of the tests' own (fake-midi.js) in place before the page loads, and the steps a
// user takes. SITE (build-web/site), OMRO_CLI (the Linux omro-cli), WORK (a scratch folder) come from the
// environment; NODE_PATH finds puppeteer-core.
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

// SITE is served with the folder above it, whose test/ holds the simulated bootloader built to wasm.
const [site, cli, work] = ["SITE", "OMRO_CLI", "WORK"].map((name) => path.resolve(process.env[name]));
const upgradePort = "Vexlar firmware upgrade";
const fakeMidi = fs.readFileSync(path.join(__dirname, "fake-midi.js"), "utf8");
const surfaceX = "Zentrola Pro X";
// How long a page may take to be ready; the USB rig's chromium runs under software emulation.
const readyMs = Number(process.env.OMRO_PAGE_READY_MS) || 20000;

// What the pages said on their consoles as errors, for the tests to look at.
const consoleErrors = [];

function omroCli(...args) {
    return execFileSync(cli, args, { cwd: work, encoding: "utf8" });
}

// A map made by omro-cli: a User Defined map with the edits given as omro-cli set's arguments.
function mapFile(name, ...edits) {
    const file = path.join(work, name);
    omroCli("new", "--mode", "user-defined", "--force", file);
    for (const edit of edits) omroCli("set", file, ...edit);
    return file;
}

function dumpBytes(file) {
    return omroCli("dump", file).trim().split("\n").map((line) => line.trim().split(/\s+/).map((hex) => parseInt(hex, 16)));
}

function expect(condition, text) {
    if (!condition) throw new Error(text);
}

async function startServer() {
    const server = spawn(process.execPath, [path.join(__dirname, "..", "tools", "serve.mjs"), path.dirname(site), "0"], { stdio: ["ignore", "pipe", "inherit"] });
    const address = await new Promise((resolve, reject) => {
        server.stdout.once("data", (data) => resolve(String(data).trim() + path.basename(site) + "/"));
        server.once("exit", () => reject(new Error("the server stopped")));
    });
    return { server, address };
}

function chromiumPath() {
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], { encoding: "utf8" }).trim();
}

async function openPage(browser, address, world = "ports", ports = [surfaceX], viewport = { width: 1366, height: 768 }) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    // The firmware server's refusals that a test plays are the browser's to report, not the page's faults.
    page.on("console", (message) => {
        if (message.type() === "error" && !message.location().url?.startsWith("https://firmware.example.com/")) {
            consoleErrors.push(`${world}: ${message.text()}`);
        }
    });
    page.on("pageerror", (error) => consoleErrors.push(`${world}: ${error.message}`));
    // "real": the browser's own Web MIDI (the USB rig), with MIDI and System Exclusive allowed for the site.
    if (world === "real") await context.overridePermissions(new URL(address).origin, ["midi", "midi-sysex"]);
    else await page.evaluateOnNewDocument(`${fakeMidi}(${JSON.stringify(world)}, ${JSON.stringify(ports)});`);
    // Save File writes through this instead of the browser's picker; the bytes stay in window.omroSaved.
    await page.evaluateOnNewDocument(() => {
        window.omroSaved = [];
        window.showSaveFilePicker = async (options) => ({
            name: options.suggestedName,
            createWritable: async () => {
                const parts = [];
                return { write: async (blob) => { parts.push(new Uint8Array(await blob.arrayBuffer())); },
                         close: async () => { window.omroSaved.push(Array.from(parts.flatMap((p) => Array.from(p)))); } };
            },
        });
    });
    await page.goto(address, { waitUntil: "load" });
    await page.waitForSelector('main[aria-busy="false"]', { timeout: readyMs });
    page.omroContext = context;
    return page;
}

async function closePage(page) {
    await page.omroContext.close();
}

const caption = (page, id) => page.$eval(`[data-control-id="${id}"]`, (g) => g.getAttribute("aria-label"));

async function choose(page, selector, value) {
    await page.select(selector, String(value));
}

// REC 1 to CC 7 on channel 5 in User Defined (MCP), through the selectors.
async function editRec1(page) {
    await page.click('[data-control-id="1"]');
    await choose(page, "#control-mode", "user-defined");
    await choose(page, "#msg-type", 11);
    await choose(page, "#channel", 5);
    await choose(page, "#message", 7);
}

// The box the page shows: its title and text; answers with the button named.
async function answerBox(page, answer) {
    await page.waitForSelector("#message-box[open]", { timeout: 10000 });
    const box = await page.$eval("#message-box", (d) => ({ title: d.querySelector("h2").textContent, text: d.querySelector(".message-text").textContent }));
    const buttons = await page.$$("#message-box-buttons button");
    for (const button of buttons) {
        if ((await button.evaluate((b) => b.textContent)) === answer) { await button.click(); break; }
    }
    await page.waitForSelector("#message-box:not([open])");
    return box;
}

// Runs ACTION, which starts one of the panel's commands (a load, Save File, Connect, Send Data), and waits
// until the page says that command has ended, so that what follows reads what the command wrote, or that
// it wrote nothing. Gives ACTION's result.
async function panelActs(page, action) {
    const ended = () => page.$eval("#panel", (panel) => Number(panel.dataset.commandsEnded));
    const before = await ended();
    const result = await action();
    await page.waitForFunction((n) => Number(document.querySelector("#panel").dataset.commandsEnded) > n, { timeout: 15000 }, before);
    return result;
}

async function connectTo(page, name) {
    await panelActs(page, async () => {
        await page.click("#connect-button");
        await page.waitForSelector("#device-box[open]");
        await page.select("#device-list", name);
        await page.click("#device-connect");
    });
}

async function loadThroughPicker(page, file) {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#load-button")]);
    await chooser.accept([file]);
}

// Whether the page would ask before being left: its beforeunload handler cancels the event.
function leavingIsAsked(page) {
    return page.evaluate(() => {
        const event = new Event("beforeunload", { cancelable: true });
        window.dispatchEvent(event);
        return event.defaultPrevented;
    });
}

// MORE: more of puppeteer's launch options, its args added to these (the USB rig's: no GPU process,
// chromium's own messages, a longer start).
async function launchBrowser(more = {}) {
    const { args: moreArgs = [], ...options } = more;
    const args = ["--headless=new", "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--no-first-run", "--no-default-browser-check", "--disable-default-apps", "--disable-extensions",
                  "--metrics-recording-only", "--disable-breakpad", "--password-store=basic"];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    return puppeteer.launch({ executablePath: chromiumPath(), args: [...args, ...moreArgs], headless: true,
                              userDataDir: fs.mkdtempSync(path.join(work, "chromium-")), ...options });
}

// The simulated bootloader (build-web/test, the desktop's own built to wasm) inside the page, behind the
// upgrade port of the fake MIDI system: what the page sends there reaches it, its answers come back.
async function plugBootloader(page, address) {
    await page.evaluate(async (url, portName) => {
        const { default: create } = await import(url);
        const sim = await create({ onAnswer: (bytes) => window.omroFakeMidi.play(portName, bytes) });
        sim.ccall("sim_create", null, ["string"], ["Zentrola Pro X"]);
        setInterval(() => sim._sim_dispatch(), 1);
        const withBytes = (bytes, f) => {
            const pointer = sim._malloc(Math.max(1, bytes.length));
            sim.HEAPU8.set(bytes, pointer);
            try { return f(pointer); } finally { sim._free(pointer); }
        };
        window.omroBootloader = {
            holds: (bytes) => withBytes(new Uint8Array(bytes), (pointer) => sim._sim_image_equals(pointer, bytes.length) === 1),
            received: () => JSON.parse(sim.ccall("sim_received", "string", [], [])),
        };
        window.omroFakeMidi.addPort(portName, (bytes) => withBytes(bytes, (pointer) => sim._sim_send(pointer, bytes.length)));
    }, new URL("../test/omro-simulated-bootloader.mjs", address).href, upgradePort);
}

// Runs the wizard's step NAME with DURING (its dialogs' answers) and waits until the wizard says the step
// has ended, so that what follows reads what the step wrote.
async function wizardStepActs(page, name, during) {
    const before = await page.$eval("#wizard", (w) => Number(w.dataset.stepsEnded));
    await wizardStep(page, name);
    await during();
    await page.waitForFunction((n) => Number(document.querySelector("#wizard").dataset.stepsEnded) > n, { timeout: 15000 }, before);
}

async function wizardStep(page, name) {
    const buttons = await page.$$("#wizard-steps button");
    for (const button of buttons) {
        if ((await button.evaluate((b) => b.textContent)) !== name) continue;
        await page.waitForFunction((b) => !b.disabled, {}, button);
        await button.click();
        return;
    }
    throw new Error(`no step ${name}`);
}

async function pickPort(page, name) {
    await page.waitForSelector("#device-box[open]");
    await page.select("#device-list", name);
    await page.click("#device-connect");
    await page.waitForSelector("#device-box:not([open])");
}

// The firmware server as the page's fetch meets it: ANSWERS maps an address to { status, body, type }, or
// to "refuse" for a server that does not answer the page (unreachable, or refusing its origin). The page's
// own files pass.
const catalogueUrl = "https://firmware.example.com/vexlar/firmware-special.xml";
async function firmwareServer(page, answers) {
    await page.setRequestInterception(true);
    page.on("request", (request) => {
        const answer = answers[request.url()];
        if (!answer) return request.continue();
        if (answer === "refuse") return request.abort("failed");
        return request.respond({ status: answer.status, body: answer.body, contentType: answer.type ?? "application/octet-stream",
                                 headers: { "Access-Control-Allow-Origin": "*" } });
    });
}

// Opens the wizard and goes through its first three steps to Select Version.
async function wizardUpToSelectVersion(page, address) {
    await page.click("#firmware-button");
    const warning = await answerBox(page, "OK");
    expect(warning.title === "Firmware Upgrader about to start", `the wizard began with ${JSON.stringify(warning)}`);
    await page.waitForSelector("#wizard[open]");
    await wizardThroughActivate(page, address);
}

// In the open wizard, Connect, Erase and Activate with a fresh bootloader behind the upgrade port (as the
// device comes back after an upload's reset), up to Select Version.
async function wizardThroughActivate(page, address) {
    await wizardStepActs(page, "Connect", () => pickPort(page, surfaceX));
    const title = await page.$eval("#wizard-title", (h) => h.textContent);
    expect(title === "Firmware Upgrade: ZentrolaPro X", `Connect did not name the product: the title reads "${title}"`);
    await wizardStepActs(page, "Erase", async () => {});
    expect((await page.evaluate(() => window.omroWire.length)) > 0, "Erase sent nothing");
    await plugBootloader(page, address);
    await wizardStepActs(page, "Activate", () => pickPort(page, upgradePort));
    await page.waitForFunction(() => [...document.querySelectorAll("#wizard-steps button")].find((b) => b.textContent === "Select Version")?.disabled === false);
}

const upgradeReady = (page) =>
    page.waitForFunction(() => [...document.querySelectorAll("#wizard-steps button")].find((b) => b.textContent === "Upgrade")?.disabled === false);

// Through the wizard's first four steps to the Upgrade button, with IMAGE as the local file (the server
// listing no release for the product, the file chooser comes at once).
async function wizardUpToUpgrade(page, address, image) {
    await firmwareServer(page, { [catalogueUrl]: { status: 200, body: "<list></list>", type: "text/xml" } });
    await wizardUpToSelectVersion(page, address);
    await chooseLocalImage(page, image);
}

// Select Version, where the server lists no release for the product, with IMAGE as the local file.
async function chooseLocalImage(page, image) {
    const file = path.join(work, "zentrola_pro_x_test.bin");
    fs.writeFileSync(file, image);
    const [chooser] = await Promise.all([page.waitForFileChooser(), wizardStep(page, "Select Version")]);
    await chooser.accept([file]);
    await upgradeReady(page);
}

function testImage(size) {
    const image = Buffer.alloc(size);
    for (let i = 0, seed = 2026; i < size; ++i) { seed = (seed * 1103515245 + 12345) >>> 0; image[i] = seed >>> 24; }
    return image;
}

// Runs ACTION, which starts one of the panel's commands, and waits until that command has ended or shows a
// box, whichever comes first: gives the box shown ({ title, text }), or null when the command ended
// without one. For the commands that must end quietly, so that a box is seen as such, not as a timeout.
async function panelSettles(page, action) {
    const before = await page.$eval("#panel", (panel) => Number(panel.dataset.commandsEnded));
    await action();
    await page.waitForFunction((n) => Number(document.querySelector("#panel").dataset.commandsEnded) > n
                                      || document.querySelector("#message-box").open, { timeout: 15000 }, before);
    return page.$eval("#message-box", (d) => d.open ? { title: d.querySelector("h2").textContent, text: d.querySelector(".message-text").textContent } : null);
}

// From now on in this document, the names Save File proposes to the file chooser, in window.omroSuggested.
async function watchSaveNames(page) {
    await page.evaluate(() => {
        window.omroSuggested = [];
        const picker = window.showSaveFilePicker;
        window.showSaveFilePicker = (options) => { window.omroSuggested.push(options.suggestedName); return picker.call(window, options); };
    });
}

// The next Save File chooser is cancelled, as the browser tells it: the picker rejects with an AbortError.
async function cancelNextSave(page) {
    await page.evaluate(() => {
        const picker = window.showSaveFilePicker;
        window.showSaveFilePicker = async () => {
            window.showSaveFilePicker = picker;
            throw new DOMException("The user aborted a request.", "AbortError");
        };
    });
}

// Reloads the page, as a new visit in the same browser does, and waits until it is ready. Where the page
// asks before being left, the user answers that it may go.
async function reloadPage(page) {
    const leave = (dialog) => dialog.type() === "beforeunload" ? dialog.accept() : dialog.dismiss();
    page.on("dialog", leave);
    try {
        await page.reload({ waitUntil: "load" });
    } finally {
        page.off("dialog", leave);
    }
    await page.waitForSelector('main[aria-busy="false"]', { timeout: readyMs });
}

module.exports = { consoleErrors, surfaceX, upgradePort, work, omroCli, mapFile, dumpBytes, expect, startServer, launchBrowser,
                   openPage, closePage, caption, choose, editRec1, answerBox, panelActs, connectTo, loadThroughPicker,
                   leavingIsAsked, plugBootloader, wizardStepActs, wizardStep, pickPort, catalogueUrl, firmwareServer,
                   wizardUpToSelectVersion, wizardThroughActivate, upgradeReady, wizardUpToUpgrade, chooseLocalImage, testImage,
                   panelSettles, watchSaveNames, cancelNextSave, reloadPage };

// A copy of the built site in FOLDER, served on 127.0.0.1 on a port of its own, for the tests that stop its
// server or change its files; stop() ends the server and resolves once it has ended.
async function serveSiteCopy(folder) {
    fs.rmSync(folder, { recursive: true, force: true });
    fs.cpSync(site, folder, { recursive: true });
    const server = spawn(process.execPath, [path.join(__dirname, "..", "tools", "serve.mjs"), folder, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    const address = await new Promise((resolve, reject) => {
        server.stdout.once("data", (data) => resolve(String(data).trim()));
        server.once("exit", () => reject(new Error("the server stopped")));
    });
    const ended = new Promise((resolve) => server.once("exit", resolve));
    return { address, stop: () => { server.kill(); return ended; } };
}

Object.assign(module.exports, { site, serveSiteCopy });

// Runs TESTS ({ name, body (browser, address) }) one after another in one browser against one server, and
// ends the process: a case that throws fails with its message, console errors of any page fail one case
// more. PREFIX names the file's cases in the failures, WHAT in the closing line; ONLY=TEXT runs only the
// cases whose name holds TEXT.
async function runPageTests(tests, prefix, what) {
    let failures = 0, cases = 0;
    const { server, address } = await startServer();
    const browser = await launchBrowser();
    try {
        for (const { name, body } of tests) {
            if (process.env.ONLY && !name.includes(process.env.ONLY)) continue;
            cases++;
            try {
                await body(browser, address);
            } catch (error) {
                failures++;
                console.log(`FAIL: ${prefix}: ${name}: ${error.message}`);
            }
        }
        cases++;
        if (consoleErrors.length) {
            failures++;
            console.log(`FAIL: ${prefix}: console errors: ${consoleErrors.slice(0, 5).join(" | ")}`);
        }
    } finally {
        await browser.close();
        server.kill();
    }
    console.log(failures ? `test-web: ${what} failed ${failures} of ${cases} cases` : `test-web: ${what} passed all ${cases} cases`);
    process.exit(failures ? 1 : 0);
}

Object.assign(module.exports, { runPageTests });
