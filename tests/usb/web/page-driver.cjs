// The page in the rig's guest, driven as a user works it, one step at a time on web_cases.py's word: one
// JSON command a line on stdin, one JSON answer a line on stdout ({ ok, ..., errors } or { ok: false,
// error, errors }, errors being what the page threw or said as an error since the last answer). One
// chromium serves every case; a fresh visit is a new browser context or a reload. The steps are
// web/tests/page-harness.cjs's, on the browser's own Web MIDI ("real").
//   node page-driver.cjs    with SITE, OMRO_CLI, WORK (the harness's) and NODE_PATH in the environment.
const fs = require("node:fs");
const readline = require("node:readline");
const harness = require("../../../web/tests/page-harness.cjs");
const { consoleErrors, startServer, launchBrowser, openPage, closePage, reloadPage, editRec1, answerBox, panelActs,
        connectTo, firmwareServer, catalogueUrl, wizardStep, wizardStepActs, pickPort, chooseLocalImage } = harness;

let server = null, address = "", browser = null, page = null;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const stepsEnded = () => page.$eval("#wizard", (w) => Number(w.dataset.stepsEnded));
const boxOpen = () => page.$eval("#message-box", (d) => d.open);

// What the wizard shows besides its boxes: the title, status, progress, Stop and which steps can be clicked.
const wizardState = () => page.evaluate(() => ({
    title: document.querySelector("#wizard-title").textContent,
    status: document.querySelector("#wizard-status").textContent,
    progress: document.querySelector("#wizard-progress").value,
    stopShown: !document.querySelector("#wizard-stop").hidden,
    closeEnabled: !document.querySelector("#wizard-close").disabled,
    enabledSteps: [...document.querySelectorAll("#wizard-steps button")].filter((b) => !b.disabled).map((b) => b.textContent),
}));

// Waits up to MS for the message box; answers it with OK and gives it, or null when none came.
async function boxWithin(ms) {
    try {
        await page.waitForSelector("#message-box[open]", { timeout: ms });
    } catch {
        return null;
    }
    return answerBox(page, "OK");
}

// A wizard step whose port chooser is answered with NAME; a box it shows instead of ending is answered too.
async function stepOnPort(name, port) {
    const before = await stepsEnded();
    await wizardStep(page, name);
    await pickPort(page, port);
    let box = null;
    await page.waitForFunction((n) => Number(document.querySelector("#wizard").dataset.stepsEnded) > n
                                      || document.querySelector("#message-box").open, { timeout: 20000 }, before);
    if (await boxOpen()) box = await answerBox(page, "OK");
    await page.waitForFunction((n) => Number(document.querySelector("#wizard").dataset.stepsEnded) > n, { timeout: 20000 }, before);
    return box;
}

const commands = {
    async start() {
        ({ server, address } = await startServer());
        const started = Date.now();
        // Chromium's own messages go to the driver's log; under emulation it takes its time to start, and a
        // software GPU process only slows it further.
        browser = await launchBrowser({ args: ["--disable-gpu", "--enable-logging=stderr", "--v=0"], dumpio: true, timeout: 120000, pipe: true });
        // Each page's console and requests, timed, into the driver's log: what a slow or stuck page did.
        browser.on("targetcreated", async (target) => {
            const shown = await target.page().catch(() => null);
            if (!shown) return;
            const note = (text) => process.stderr.write(`[${((Date.now() - started) / 1000).toFixed(3)}] ${text}\n`);
            shown.on("console", (message) => note(`console ${message.type()}: ${message.text()}`));
            shown.on("requestfinished", (request) => note(`loaded ${request.url()}`));
            shown.on("requestfailed", (request) => note(`failed ${request.url()}: ${request.failure()?.errorText}`));
            shown.on("load", () => note("load"));
            // A crashed page answers nothing more: said at once, not found by a step's timeout.
            shown.on("error", (error) => note(`the page crashed: ${error.message}`));
        });
        browser.on("disconnected", () => process.stderr.write("the browser went away\n"));
        return { address, launchMs: Date.now() - started, version: await browser.version() };
    },

    // A new visit: a fresh browser context (nothing kept from before), or a reload of the page shown.
    async visit({ fresh }) {
        const started = Date.now();
        if (fresh || !page) {
            if (page) await closePage(page);
            page = null;
            try {
                page = await openPage(browser, address, "real");
            } catch (error) {
                // What the page shows instead of being ready.
                const contexts = browser.browserContexts();
                const [shown] = await contexts[contexts.length - 1].pages();
                const text = shown ? await Promise.race([shown.evaluate(() => `${document.readyState}: ${document.body?.innerText.slice(0, 300)}`),
                                                         sleep(5000).then(() => "nothing: its script does not answer")]) : "no page";
                const targets = browser.targets().map((t) => `${t.type()} ${t.url()}`);
                throw new Error(`${error.message}; the page shows ${JSON.stringify(text)}; the browser's targets: ${targets.join(", ")}`);
            }
        } else {
            await reloadPage(page);
        }
        return { loadMs: Date.now() - started };
    },

    async edit() {
        await editRec1(page);
        return {};
    },

    async connect({ port }) {
        await connectTo(page, port);
        return { connection: await page.$eval("#connection", (p) => p.textContent) };
    },

    // The browser's own Web MIDI ports as the page's origin sees them.
    async ports() {
        return await page.evaluate(async () => {
            const access = await navigator.requestMIDIAccess({ sysex: true });
            const all = (map) => [...map.values()].map((p) => `${p.name} (${p.manufacturer}) ${p.state}/${p.connection}`);
            return { inputs: all(access.inputs), outputs: all(access.outputs) };
        });
    },

    // Send Data, and the box it ends with.
    async send() {
        const box = await panelActs(page, async () => {
            await page.click("#send-button");
            return answerBox(page, "OK");
        });
        return { box };
    },

    async selected({ id, timeoutMs }) {
        try {
            await page.waitForSelector(`[data-control-id="${id}"][aria-pressed="true"]`, { timeout: timeoutMs });
        } catch (error) {
            // Whether the browser delivered anything at all: to the listener of the driver's own (listen).
            throw new Error(`${error.message}; a listener of its own heard ${JSON.stringify(await page.evaluate(() => window.omroHeard))}`);
        }
        return {};
    },

    // A listener of the driver's own on every input, beside the page's: a touch the page missed is then told
    // apart from one the browser never delivered.
    async listen() {
        await page.evaluate(async () => {
            window.omroHeard = [];
            const access = await navigator.requestMIDIAccess({ sysex: true });
            for (const input of access.inputs.values()) input.onmidimessage = (e) => window.omroHeard.push(`${input.name}: ${Array.from(e.data).join(" ")}`);
        });
        return {};
    },

    // Firmware Upgrade, past its warning; the firmware server lists no release, so the file chooser comes.
    async wizard() {
        if (!page.omroServerPlayed) {
            await firmwareServer(page, { [catalogueUrl]: { status: 200, body: "<list></list>", type: "text/xml" } });
            page.omroServerPlayed = true;
        }
        await page.click("#firmware-button");
        const warning = await answerBox(page, "OK");
        await page.waitForSelector("#wizard[open]");
        return { warning };
    },

    async wizardConnect({ port }) {
        const box = await stepOnPort("Connect", port);
        return { box, state: await wizardState() };
    },

    async wizardErase() {
        await wizardStepActs(page, "Erase", async () => {});
        return { state: await wizardState() };
    },

    // Activate, as often as a user clicks it until the chooser lists PORT (the device takes its time to come
    // back under its new name): each list seen is given, the last one holding PORT.
    async wizardActivate({ port, timeoutMs }) {
        const lists = [];
        const end = Date.now() + timeoutMs;
        for (;;) {
            const before = await stepsEnded();
            await wizardStep(page, "Activate");
            await page.waitForSelector("#device-box[open]");
            const listed = await page.$$eval("#device-list option", (options) => options.map((o) => o.textContent));
            lists.push(listed);
            if (listed.includes(port) || Date.now() > end) {
                if (listed.includes(port)) await pickPort(page, port);
                else await page.click('#device-box button[value="cancel"]');
                await page.waitForFunction((n) => Number(document.querySelector("#wizard").dataset.stepsEnded) > n, { timeout: 20000 }, before);
                return { lists, state: await wizardState() };
            }
            await page.click('#device-box button[value="cancel"]');
            await page.waitForFunction((n) => Number(document.querySelector("#wizard").dataset.stepsEnded) > n, { timeout: 20000 }, before);
            await sleep(1000);
        }
    },

    async wizardImage({ path }) {
        await chooseLocalImage(page, fs.readFileSync(path));
        return { state: await wizardState() };
    },

    // Upgrade; with STOPAT, Stop is clicked once the progress passes it. The box the upload ends with (null
    // when none came within TIMEOUTMS) and the wizard after it.
    async wizardUpgrade({ stopAt, timeoutMs }) {
        const started = Date.now();
        await wizardStep(page, "Upgrade");
        let stoppedAt = null;
        if (stopAt !== undefined) {
            await page.waitForFunction((at) => document.querySelector("#wizard-progress").value > at || document.querySelector("#message-box").open,
                                       { timeout: timeoutMs }, stopAt);
            if (!(await boxOpen())) {
                stoppedAt = await page.$eval("#wizard-progress", (p) => p.value);
                await page.click("#wizard-stop");
            }
        }
        const stateBefore = await wizardState();
        const box = await boxWithin(timeoutMs - (Date.now() - started));
        await sleep(300);
        return { box, stoppedAt, seconds: (Date.now() - started) / 1000, stateWithoutBox: box ? null : stateBefore, state: await wizardState() };
    },

    async closeWizard() {
        await page.click("#wizard-close");
        await page.waitForSelector("#wizard:not([open])");
        return {};
    },

    async quit() {
        if (browser) await browser.close();
        if (server) server.kill();
        setTimeout(() => process.exit(0), 100);
        return {};
    },
};

const lines = readline.createInterface({ input: process.stdin });
let queue = Promise.resolve();
lines.on("line", (line) => {
    queue = queue.then(async () => {
        const { cmd, ...options } = JSON.parse(line);
        let answer;
        try {
            answer = { ok: true, ...(await commands[cmd](options)) };
        } catch (error) {
            answer = { ok: false, error: String(error && error.message || error) };
        }
        answer.errors = consoleErrors.splice(0);
        process.stdout.write(JSON.stringify(answer) + "\n");
    });
});
lines.on("close", () => { queue.then(() => commands.quit()); });
