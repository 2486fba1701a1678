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
    await page.evaluateOnNewDocument(`${fakeMidi}(${JSON.stringify(world)}, ${JSON.stringify(ports)});`);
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
    await page.waitForSelector('main[aria-busy="false"]', { timeout: 20000 });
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

async function launchBrowser() {
    const args = ["--headless=new", "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--no-first-run", "--no-default-browser-check", "--disable-default-apps", "--disable-extensions",
                  "--metrics-recording-only", "--disable-breakpad", "--password-store=basic"];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    return puppeteer.launch({ executablePath: chromiumPath(), args, headless: true,
                              userDataDir: fs.mkdtempSync(path.join(work, "chromium-")) });
}

module.exports = { consoleErrors, surfaceX, upgradePort, work, omroCli, mapFile, dumpBytes, expect, startServer, launchBrowser,
                   openPage, closePage, caption, choose, editRec1, answerBox, panelActs, connectTo, loadThroughPicker,
                   leavingIsAsked };
