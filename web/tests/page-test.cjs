// The page through Debian's chromium, as a user works it: clicks, keys, file choosers and dialogs (the
// harness, page-harness.cjs, says how it is opened). What the page puts on the wire is held against
// build/omro-cli dump of the same map; the firmware upgrade goes into the simulated bootloader.
//   node page-test.cjs    with SITE, OMRO_CLI, WORK and SHOTS (where the screenshots go) in the environment.
const fs = require("node:fs");
const path = require("node:path");
const {
    surfaceX, upgradePort, work, omroCli, mapFile, dumpBytes, expect, openPage, closePage, caption, choose, editRec1,
    answerBox, panelActs, connectTo, loadThroughPicker, leavingIsAsked, wizardStep, pickPort, firmwareServer,
    catalogueUrl, wizardUpToSelectVersion, upgradeReady, wizardUpToUpgrade, testImage, plugBootloader, wizardStepActs,
    runPageTests, reloadPage, chooseLocalImage,
} = require("./page-harness.cjs");

const shots = path.resolve(process.env.SHOTS);
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

const tests = [];
const test = (name, body) => tests.push({ name, body });

// Send Data, and what reached the wire for it: the messages in the order delivered, each with its time.
async function sendData(page) {
    const before = await page.evaluate(() => window.omroWire.length);
    await page.click("#send-button");
    const box = await answerBox(page, "OK");
    expect(box.title === "Send Mapping" && box.text.startsWith("Done!"), `Send Data said ${JSON.stringify(box)}`);
    return page.evaluate((n) => window.omroWire.slice(n), before);
}

// A transfer as the surface must get it: omro-cli dump's messages in its order, and after each paced one
// (all but the System Exclusive message and the last) at least its 2 ms before the next.
function expectPacedTransfer(wire, expected, which) {
    const differs = wire.findIndex((m, i) => JSON.stringify(m.bytes) !== JSON.stringify(expected[i]));
    expect(wire.length === expected.length && differs < 0,
           `${which}: the wire holds ${wire.length} messages, omro-cli dump ${expected.length}; first difference at ${differs}`
           + (differs >= 0 ? ` (${JSON.stringify(wire[differs]?.bytes)} where dump has ${JSON.stringify(expected[differs])})` : ""));
    expect(wire.every((m) => m.port === surfaceX), `${which}: a message went to another port`);
    const sysex = expected.findIndex((bytes) => bytes[0] === 0xf0);
    const gaps = wire.slice(1).map((m, i) => ({ after: i, ms: m.at - wire[i].at })).filter((gap) => gap.after !== sysex);
    const short = gaps.filter((gap) => gap.ms < 2 - 1e-6);
    expect(short.length === 0, `${which}: ${short.length} of ${gaps.length} paced gaps under 2 ms, the first after message ${short[0]?.after} (${short[0]?.ms} ms)`);
    const took = wire[wire.length - 1].at - wire[0].at;
    expect(took >= 520, `${which}: the transfer took ${took} ms, under its 520 ms of pauses`);
}

test("an edit of REC 1 sent to Zentrola Pro X puts omro-cli dump's bytes on the wire in order and paced, a visit's first transfer too", async (browser, address) => {
    const page = await openPage(browser, address);
    await editRec1(page);
    expect((await caption(page, 1)).includes("CC 7, channel 5"), `REC 1 reads "${await caption(page, 1)}"`);
    await connectTo(page, surfaceX);
    expect((await page.$eval("#connection", (p) => p.textContent)) === "Connected: ZentrolaPro X", "no connection shown");
    const expected = dumpBytes(mapFile("rec1.omro", ["1", "--type", "cc", "--chan", "5", "--value", "7"]));
    expectPacedTransfer(await sendData(page), expected, "the visit's first transfer");
    expectPacedTransfer(await sendData(page), expected, "the visit's second transfer");
    await reloadPage(page);
    await connectTo(page, surfaceX);
    expectPacedTransfer(await sendData(page), expected, "the next visit's first transfer");
    await closePage(page);
});

test("a control touched on the surface is selected on the page, the XS picture finding only its own", async (browser, address) => {
    const page = await openPage(browser, address);
    await editRec1(page);
    await connectTo(page, surfaceX);
    const touch = async (bytes) => {
        await page.evaluate((name, bytes) => window.omroFakeMidi.play(name, bytes), surfaceX, bytes);
        return page.$eval('[data-control-id][aria-pressed="true"]', (g) => g.getAttribute("data-control-id"));
    };
    // The edited REC 1 (CC 7 on channel 5); REC 2's factory note (C#(-1), channel 1); a release selects nothing.
    expect(await touch([0xb4, 7, 127]) === "1", "a touch of CC 7 on channel 5 did not select REC 1");
    expect(await touch([0x90, 1, 127]) === "2", "a touch of REC 2's note did not select it");
    expect(await touch([0xb4, 7, 0]) === "2", "a released controller moved the selection");
    const [, , , type, channel, value] = omroCli("show", mapFile("factory.omro")).split("\n").find((line) => line.startsWith("41\t")).split("\t");
    expect(type === "note", `control 41 sends ${type}`);
    const name41 = [0x90 + Number(channel) - 1, Number(value), 127];
    expect(await touch(name41) === "41", "a touch of control 41 did not select it on the X");
    await page.click("#product-button");
    await page.click('[data-control-id="2"]');
    const onXs = await touch(name41);
    expect(onXs === "2", `the XS picture, which lacks control 41, selected ${onXs} for it`);
    await closePage(page);
});

test("undo, redo, save, the questions before loading over or leaving unsaved work, load, and the map kept for the next visit", async (browser, address) => {
    const page = await openPage(browser, address);
    await editRec1(page);
    await page.click("#undo-button");
    expect(!(await caption(page, 1)).includes("CC 7"), "undo left REC 1 at CC 7");
    await page.keyboard.down("Control"); await page.keyboard.press("y"); await page.keyboard.up("Control");
    expect((await caption(page, 1)).includes("CC 7, channel 5"), "redo (Ctrl+Y) did not bring CC 7 back");

    const question = await panelActs(page, async () => {
        await loadThroughPicker(page, mapFile("rec2.omro", ["2", "--type", "cc", "--chan", "3", "--value", "9"]));
        return answerBox(page, "Cancel");
    });
    expect(question.title === "Unsaved Mapping", `no question before loading over the edit: ${JSON.stringify(question)}`);
    expect((await caption(page, 1)).includes("CC 7"), "Cancel still loaded the file");

    expect(await leavingIsAsked(page), "leaving with unsaved work was not asked about");
    await panelActs(page, () => page.click("#save-button"));
    expect((await page.evaluate(() => window.omroSaved.length)) === 1, "Save File wrote nothing");
    expect(!(await leavingIsAsked(page)), "leaving after Save File was still asked about");
    const saved = await page.evaluate(() => window.omroSaved[0]);
    const made = fs.readFileSync(mapFile("rec1.omro", ["1", "--type", "cc", "--chan", "5", "--value", "7"]));
    fs.writeFileSync(path.join(work, "saved-by-page.omro"), Buffer.from(saved));
    expect(Buffer.from(saved).equals(made), "Save File wrote other bytes than omro-cli set (saved-by-page.omro)");

    await panelActs(page, () => loadThroughPicker(page, path.join(work, "rec2.omro")));
    expect(!(await page.$("#message-box[open]")), "a saved map was asked about");
    expect((await caption(page, 2)).includes("CC 9, channel 3"), "the saved map's file did not load");

    await page.reload({ waitUntil: "load" });
    await page.waitForSelector('main[aria-busy="false"]');
    expect((await caption(page, 2)).includes("CC 9, channel 3"), "the map did not outlive the visit");
    await closePage(page);
});

test("every mode's map outlives the visit: a User Defined edit, MCP shown and an MCP file loaded, a reload: the edit is back, still unsaved, with its undo history", async (browser, address) => {
    const page = await openPage(browser, address);
    await choose(page, "#control-mode", "user-defined");
    const factory = await caption(page, 1);
    await editRec1(page);
    await choose(page, "#control-mode", "mackie");
    const mcpFile = path.join(work, "mcp-kept.omro");
    omroCli("new", "--mode", "mackie", "--force", mcpFile);
    await panelActs(page, () => loadThroughPicker(page, mcpFile));
    expect(!(await page.$("#message-box[open]")), "loading over the unchanged MCP map asked");

    // The browser asks before the reload, for the User Defined edit; the test leaves all the same.
    const asked = new Promise((resolve) => page.once("dialog", async (dialog) => { resolve(dialog.type()); await dialog.accept(); }));
    await page.reload({ waitUntil: "load" });
    expect(await asked === "beforeunload", "the reload was not asked about");
    await page.waitForSelector('main[aria-busy="false"]');
    expect(await page.$eval("#control-mode", (box) => box.value) === "mackie", "the reload did not show the mode shown before");
    expect(await leavingIsAsked(page), "after the reload, leaving with the User Defined edit unsaved was not asked about");
    await choose(page, "#control-mode", "user-defined");
    expect((await caption(page, 1)).includes("CC 7, channel 5"), `after the reload the User Defined REC 1 reads "${await caption(page, 1)}"`);
    const question = await panelActs(page, async () => {
        await loadThroughPicker(page, mapFile("rec4.omro", ["4", "--type", "cc", "--chan", "4", "--value", "4"]));
        return answerBox(page, "Cancel");
    });
    expect(question.title === "Unsaved Mapping" && question.text.includes("The User Defined (MCP) mapping"),
           `loading over the restored edit was not asked about: ${JSON.stringify(question)}`);

    // The edit's three steps (type, channel, message) undo back to the factory's REC 1, and no further.
    for (let step = 0; step < 3; ++step) await page.click("#undo-button");
    expect(await caption(page, 1) === factory && await page.$eval("#undo-button", (button) => button.disabled),
           `three undos after the reload left REC 1 reading "${await caption(page, 1)}" (the factory's: "${factory}")`);
    await page.click("#redo-button");
    expect(await caption(page, 1) !== factory, "Redo after the reload did nothing");
    await closePage(page);
});

// Presses KEY with the modifiers held.
async function pressWith(page, modifiers, key) {
    for (const modifier of modifiers) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
}

const focusedName = (page) => page.evaluate(() => (document.activeElement === document.body ? "the page's body"
    : document.activeElement.id || document.activeElement.getAttribute("data-control-id")));

test("the keys: undo and redo with a selector focused, the focus when Undo or Redo goes off, Ctrl+S, Ctrl+O, one Save File at a time", async (browser, address) => {
    const page = await openPage(browser, address);
    await editRec1(page);
    const edited = await caption(page, 1);
    await page.focus("#message");
    for (const [modifiers, key, wanted, what] of [
        [["Control"], "z", "undone", "Ctrl+Z"], [["Control", "Shift"], "z", edited, "Ctrl+Shift+Z"],
        [["Control"], "z", "undone", "Ctrl+Z"], [["Control"], "y", edited, "Ctrl+Y"],
    ]) {
        await pressWith(page, modifiers, key);
        const now = await caption(page, 1);
        expect(wanted === "undone" ? now !== edited : now === wanted, `${what} with the Message selector focused left REC 1 reading "${now}"`);
    }
    expect(await focusedName(page) === "message", `the keys took the focus to ${await focusedName(page)}`);

    for (const [button, other] of [["undo-button", "redo-button"], ["redo-button", "undo-button"]]) {
        while (!(await page.$eval(`#${button}`, (b) => b.disabled))) await page.click(`#${button}`);
        const focused = await focusedName(page);
        expect(focused === other, `once ${button} went off the focus was on ${focused}`);
    }

    await panelActs(page, () => pressWith(page, ["Control"], "s"));
    const made = fs.readFileSync(mapFile("rec1-keys.omro", ["1", "--type", "cc", "--chan", "5", "--value", "7"]));
    const saved = await page.evaluate(() => window.omroSaved);
    expect(saved.length === 1 && Buffer.from(saved[0]).equals(made), `Ctrl+S saved ${saved.length} maps, not the one shown`);

    const [chooser] = await Promise.all([page.waitForFileChooser(), pressWith(page, ["Control"], "o")]);
    await panelActs(page, () => chooser.accept([mapFile("rec2-keys.omro", ["2", "--type", "cc", "--chan", "3", "--value", "9"])]));
    expect((await caption(page, 2)).includes("CC 9, channel 3"), "Ctrl+O did not load the file chosen");

    // A chooser that stays open until released, and refuses a second one meanwhile as the browser's does.
    await page.evaluate(() => {
        const real = window.showSaveFilePicker;
        window.omroPickersAsked = 0;
        window.showSaveFilePicker = async (options) => {
            if (window.omroPickersAsked++ > 0 && window.omroReleasePicker) throw new DOMException("File picker already active.", "NotAllowedError");
            await new Promise((resolve) => { window.omroReleasePicker = resolve; });
            window.omroReleasePicker = null;
            return real(options);
        };
    });
    await page.click("#save-button");
    await page.waitForFunction(() => typeof window.omroReleasePicker === "function");
    await panelActs(page, () => page.click("#save-button"));
    expect(!(await page.$("#message-box[open]")) && (await page.evaluate(() => window.omroPickersAsked)) === 1,
           "a second Save File while the first one's chooser was open did more than nothing");
    await panelActs(page, () => page.evaluate(() => window.omroReleasePicker()));
    expect((await page.evaluate(() => window.omroSaved.length)) === 2, "the first Save File did not write once released");
    await closePage(page);
});

// Picks NAME in the open port chooser with the keyboard alone: the arrows to it, then Return.
async function pickPortByKey(page, name) {
    await page.waitForSelector("#device-box[open]");
    const names = await page.$$eval("#device-list option", (options) => options.map((o) => o.value));
    expect(names.includes(name), `the chooser lists ${JSON.stringify(names)}, not ${name}`);
    for (let i = 0; i < names.indexOf(name); ++i) await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#device-box:not([open])");
}

test("Return or a double click in Connect's list connects to the entry highlighted", async (browser, address) => {
    const page = await openPage(browser, address, "ports", ["Zentrola Pro XS", surfaceX]);
    const connection = () => page.$eval("#connection", (p) => p.textContent);
    await panelActs(page, async () => {
        await page.click("#connect-button");
        await pickPortByKey(page, surfaceX);
    });
    expect(await connection() === "Connected: ZentrolaPro X", `Return in Connect's list: ${await connection()}`);
    await panelActs(page, async () => {
        await page.click("#connect-button");
        await page.waitForSelector("#device-box[open]");
        const option = await page.$('#device-list option[value="Zentrola Pro XS"]');
        await option.click({ count: 2 });
        await page.waitForSelector("#device-box:not([open])");
    });
    expect(await connection() === "Connected: ZentrolaPro XS", `a double click in Connect's list: ${await connection()}`);
    await closePage(page);
});

test("a load asks about the map of the file's own mode, not of the mode shown", async (browser, address) => {
    const page = await openPage(browser, address);
    await editRec1(page);
    await choose(page, "#control-mode", "mackie");
    const shownMode = () => page.$eval("#control-mode", (box) => box.value);

    // A User Defined file while MCP is shown replaces the edited User Defined map: that one is asked about.
    const userFile = mapFile("rec3.omro", ["3", "--type", "cc", "--chan", "2", "--value", "5"]);
    const question = await panelActs(page, async () => {
        await loadThroughPicker(page, userFile);
        return answerBox(page, "Cancel");
    });
    expect(question.title === "Unsaved Mapping" && question.text.includes("The User Defined (MCP) mapping"),
           `the question was not about the User Defined map: ${JSON.stringify(question)}`);
    expect(await shownMode() === "mackie", "Cancel still loaded the file");

    // An MCP file replaces the unchanged MCP map: no question, and the User Defined edit stays unsaved.
    const mcpFile = path.join(work, "mcp.omro");
    omroCli("new", "--mode", "mackie", "--force", mcpFile);
    await panelActs(page, () => loadThroughPicker(page, mcpFile));
    expect(!(await page.$("#message-box[open]")), "loading over the unchanged MCP map asked");
    expect(await leavingIsAsked(page), "the User Defined edit no longer counted as unsaved once MCP was loaded");

    await panelActs(page, async () => {
        await loadThroughPicker(page, userFile);
        await answerBox(page, "Discard");
    });
    expect((await caption(page, 3)).includes("CC 5, channel 2"), "Discard did not load the User Defined file");
    expect(await shownMode() === "user-defined", "the User Defined file did not show its mode");
    expect(!(await leavingIsAsked(page)), "the discarded edit still counted as unsaved");
    await closePage(page);
});

test("a refused file says why, and the map stays", async (browser, address) => {
    const page = await openPage(browser, address);
    const broken = path.join(work, "broken.omro");
    fs.writeFileSync(broken, fs.readFileSync(mapFile("whole.omro")).subarray(0, 200));
    const before = await caption(page, 1);
    const box = await panelActs(page, async () => {
        await loadThroughPicker(page, broken);
        return answerBox(page, "OK");
    });
    expect(box.title === "Load Mapping" && box.text.includes("Could not load mapping data"), `the refusal said ${JSON.stringify(box)}`);
    expect((await caption(page, 1)) === before, "a refused file changed the map");
    await closePage(page);
});

// Each world without a usable surface: Connect says one sentence of what to do, and editing and saving work.
for (const [world, ports, words] of [
    ["none", [], "This browser has no Web MIDI"],
    ["denied", [surfaceX], "was not allowed to use MIDI"],
]) {
    test(`Connect where ${world === "none" ? "the browser has no Web MIDI" : "MIDI is denied"}: one sentence, editing goes on`, async (browser, address) => {
        const page = await openPage(browser, address, world, ports);
        const box = await panelActs(page, async () => {
            await page.click("#connect-button");
            return answerBox(page, "OK");
        });
        expect(box.text.includes(words), `Connect said ${JSON.stringify(box)}`);
        await editRec1(page);
        expect((await caption(page, 1)).includes("CC 7, channel 5"), "editing stopped");
        await panelActs(page, () => page.click("#save-button"));
        expect((await page.evaluate(() => window.omroSaved.length)) === 1, "Save File wrote nothing");
        await closePage(page);
    });
}

test("Connect lists only the ports that name the surface; one that went away: Send Data says so and sends nothing", async (browser, address) => {
    const page = await openPage(browser, address, "ports", [surfaceX, "Some synthesizer"]);
    const listed = await panelActs(page, async () => {
        await page.click("#connect-button");
        await page.waitForSelector("#device-box[open]");
        const names = await page.$$eval("#device-list option", (options) => options.map((o) => o.textContent));
        await page.click("#device-connect");
        return names;
    });
    expect(JSON.stringify(listed) === JSON.stringify([surfaceX]), `Connect lists ${JSON.stringify(listed)}`);
    await page.evaluate((name) => window.omroFakeMidi.removePort(name), surfaceX);
    const box = await panelActs(page, async () => {
        await page.click("#send-button");
        return answerBox(page, "OK");
    });
    expect(box.text.includes("device does not exist"), `Send Data said ${JSON.stringify(box)}`);
    expect((await page.evaluate(() => window.omroWire.length)) === 0, "bytes went out to a port that is gone");
    await closePage(page);
});

test("the X/XS picture, the arrows, the Msg Type list, \"Also sent by\" and the accessible names", async (browser, address) => {
    const page = await openPage(browser, address);
    const count = async () => page.$$eval("[data-control-id]", (all) => all.length);
    const x = await count();
    await page.click("#product-button");
    const xs = await count();
    expect(x > xs && !(await page.$('[data-control-id="41"]')), `the X shows ${x} controls, the XS ${xs}`);
    await page.click("#product-button");
    await page.click('[data-control-id="1"]');
    await page.keyboard.press("ArrowRight");
    const focused = await page.evaluate(() => document.activeElement.getAttribute("data-control-id"));
    expect(focused === "2", `ArrowRight from REC 1 went to ${focused}`);
    await choose(page, "#control-mode", "user-defined");
    const typesOf = async (id) => {
        await page.click(`[data-control-id="${id}"]`);
        return (await page.$$eval("#msg-type option", (options) => options.map((o) => o.textContent))).join(", ");
    };
    for (const [id, types] of [[104, "1) CC, 2) Pitch"], [2, "1) Note, 2) CC, 3) Program"]]) {
        const listed = await typesOf(id);
        expect(listed === types, `control ${id}'s Msg Type lists ${listed}`);
    }
    await choose(page, "#message", 0);
    await page.click('[data-control-id="1"]');
    const shared = await page.$eval("#also-sent-by", (p) => p.textContent);
    expect(shared === "Also sent by: REC 2", `REC 1 with REC 2's message reads "${shared}"`);
    const unnamed = await page.$$eval("[data-control-id]", (all) => all.filter((g) => !g.getAttribute("aria-label")).length);
    expect(unnamed === 0, `${unnamed} controls without a name`);
    for (const label of ["Control Mode", "Msg Type", "Channel", "Message"]) {
        const found = await page.$$eval("label", (all, text) => all.some((l) => l.textContent === text && l.control instanceof HTMLSelectElement), label);
        expect(found, `no select labelled ${label}`);
    }
    await closePage(page);
});

test("a file dropped on the page loads, and the about box tells the version", async (browser, address) => {
    const page = await openPage(browser, address);
    const bytes = Array.from(fs.readFileSync(mapFile("dropped.omro", ["3", "--type", "cc", "--chan", "2", "--value", "11"])));
    await page.evaluate((bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], "dropped.omro"));
        for (const type of ["dragenter", "dragover", "drop"]) {
            document.body.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }
    }, bytes);
    await page.waitForFunction(() => document.querySelector('[data-control-id="3"]').getAttribute("aria-label").includes("CC 11, channel 2"));
    expect(await page.$eval("#drop-mark", (mark) => mark.hidden), "the drop mark stayed");
    await page.click("#about-button");
    const about = await page.$eval("#about-box", (box) => box.open && box.textContent.replace(/\s+/g, " "));
    expect(about && about.includes("ZentrolaPro X/XS Omro") && about.includes("v2.31 Build 2C"), `the about box reads ${about}`);
    // The maker's lines as the build was configured (CMake's defaults here).
    const link = await page.$eval("#about-link", (a) => a.href);
    expect(about.includes("Copyright (c) 2018-2020 Vexlar Audio Co") && link === "https://www.example.com/",
           `the about box's maker lines: ${about} ${link}`);
    await closePage(page);
});

test("the firmware wizard's five steps upload a local image that the simulated bootloader then holds", async (browser, address) => {
    const page = await openPage(browser, address);
    const image = testImage(8192);
    await wizardUpToUpgrade(page, address, image);
    await wizardStep(page, "Upgrade");
    const box = await answerBox(page, "OK");
    expect(box.title === "Firmware Upgrade Success", `the upload ended with ${JSON.stringify(box)}`);
    expect(await page.evaluate((bytes) => window.omroBootloader.holds(bytes), Array.from(image)), "the bootloader does not hold the image");
    expect((await page.evaluate(() => window.omroBootloader.received())).resets >= 1, "no reset after the upload");
    await closePage(page);
});

test("Select Version: a release from the firmware server is uploaded, and a server that does not answer says so", async (browser, address) => {
    const image = testImage(4096);
    const catalogue = '<list><a pid="94" name="Zentrola Pro X" version="9.9" fw="x/zentrola_pro_x_v9.bin"/>'
                    + '<a pid="130" name="Zentrola Pro XS" version="9.9" fw="x/zentrola_pro_xs_v9.bin"/></list>';
    for (const [server, expectedBox] of [
        ["refuse", "The firmware server is currently unavailable.\nChoose a firmware file (.bin) on this computer instead."],
        ["lists", null],
    ]) {
        const page = await openPage(browser, address);
        await firmwareServer(page, server === "refuse" ? { [catalogueUrl]: "refuse" } : {
            [catalogueUrl]: { status: 200, body: catalogue, type: "text/xml" },
            "https://firmware.example.com/vexlar/x/zentrola_pro_x_v9.bin": { status: 200, body: image },
        });
        await wizardUpToSelectVersion(page, address);
        if (expectedBox) {
            await wizardStep(page, "Select Version");
            const [chooser, box] = await Promise.all([page.waitForFileChooser(), answerBox(page, "OK")]);
            expect(box.title === "Select Version" && box.text === expectedBox, `an unanswering server said ${JSON.stringify(box)}`);
            await chooser.cancel();
        } else {
            await wizardStep(page, "Select Version");
            await page.waitForSelector("#device-box[open]");
            const offered = await page.$$eval("#device-list option", (options) => options.map((o) => o.textContent));
            expect(JSON.stringify(offered) === JSON.stringify(["Zentrola Pro X v9.9", "A file on this computer\u2026"]), `the releases offered: ${JSON.stringify(offered)}`);
            await pickPort(page, "Zentrola Pro X v9.9");
            await upgradeReady(page);
            await wizardStep(page, "Upgrade");
            const done = await answerBox(page, "OK");
            expect(done.title === "Firmware Upgrade Success", `the upload ended with ${JSON.stringify(done)}`);
            expect(await page.evaluate((bytes) => window.omroBootloader.holds(bytes), Array.from(image)), "the bootloader does not hold the server's image");
        }
        await closePage(page);
    }
});

test("the wizard's texts are the core's, and \"USB Audio Device\" confirmed as the model shown is upgraded, every port list taking Return", async (browser, address) => {
    const image = testImage(4096);
    const catalogue = '<list><a pid="94" name="Zentrola Pro X" version="9.9" fw="x/zentrola_pro_x_v9.bin"/></list>';
    const page = await openPage(browser, address, "ports", ["USB Audio Device", "Some synthesizer"]);
    await firmwareServer(page, {
        [catalogueUrl]: { status: 200, body: catalogue, type: "text/xml" },
        "https://firmware.example.com/vexlar/x/zentrola_pro_x_v9.bin": { status: 200, body: image },
    });
    await page.click("#firmware-button");
    await answerBox(page, "OK");
    await page.waitForSelector("#wizard[open]");
    const shown = await page.$eval("#wizard", (w) => ({ note: w.querySelector(".wizard-note").textContent, status: w.querySelector("#wizard-status").textContent,
                                                        first: w.querySelector("#wizard-step-0").textContent }));
    expect(shown.note === 'Note: If your connected Vexlar product model name does not appear on the pull-down menu, select "USB Audio Device" as the MIDI In/Out device'
           && shown.status === "Upgrade Progress"
           && shown.first === 'Step 1: Please connect your Vexlar device and click "Connect" button to create the connection.',
           `the wizard shows ${JSON.stringify(shown)}`);

    let box = null;
    await wizardStepActs(page, "Connect", async () => { await pickPortByKey(page, "Some synthesizer"); box = await answerBox(page, "OK"); });
    expect(box.text === "This device is not able to be upgraded by this software.", `a port naming another device: ${JSON.stringify(box)}`);
    await wizardStepActs(page, "Connect", async () => { await pickPortByKey(page, "USB Audio Device"); box = await answerBox(page, "OK"); });
    expect(box.title === "Firmware Upgrade" && box.text.startsWith('"USB Audio Device" does not say which product it is.') && box.text.includes("ZentrolaPro X"),
           `Connect on "USB Audio Device" asked ${JSON.stringify(box)}`);
    const title = await page.$eval("#wizard-title", (h) => h.textContent);
    expect(title === "Firmware Upgrade: ZentrolaPro X", `the confirmed port gave the title "${title}"`);
    await wizardStepActs(page, "Erase", async () => {});
    const requests = await page.evaluate(() => window.omroWire.filter((m) => m.port === "USB Audio Device").map((m) => m.bytes));
    expect(requests.length > 0 && requests.every((bytes) => bytes[0] === 0xf0), `Erase sent ${JSON.stringify(requests)} to "USB Audio Device"`);
    await plugBootloader(page, address);
    await wizardStepActs(page, "Activate", () => pickPortByKey(page, upgradePort));
    await wizardStepActs(page, "Select Version", () => pickPortByKey(page, "Zentrola Pro X v9.9"));
    await upgradeReady(page);
    await wizardStep(page, "Upgrade");
    const done = await answerBox(page, "OK");
    expect(done.title === "Firmware Upgrade Success", `the upload ended with ${JSON.stringify(done)}`);
    expect(await page.evaluate((bytes) => window.omroBootloader.holds(bytes), Array.from(image)), "the bootloader does not hold the image");
    await closePage(page);
});

test("Stop mid-upload ends it with the stopped text and the reset; leaving is asked about and a dropped file is refused meanwhile", async (browser, address) => {
    const page = await openPage(browser, address);
    const image = testImage(60000);
    await wizardUpToUpgrade(page, address, image);
    await wizardStep(page, "Upgrade");
    await page.waitForFunction(() => document.querySelector("#wizard-progress").value > 0.81 || document.querySelector("#message-box").open);
    expect(!(await page.$("#message-box[open]")), `the upload ended before the stop: ${await page.$eval("#message-box", (d) => d.textContent)}`);
    expect(await leavingIsAsked(page), "leaving mid-upload was not asked about");
    const bytes = Array.from(fs.readFileSync(mapFile("dropped-mid-upload.omro")));
    const refusal = await panelActs(page, async () => {
        await page.evaluate((bytes) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([new Uint8Array(bytes)], "dropped-mid-upload.omro"));
            for (const type of ["dragenter", "dragover", "drop"]) {
                document.querySelector("#wizard").dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
            }
        }, bytes);
        return answerBox(page, "OK");
    });
    expect(refusal.title === "Load Mapping" && refusal.text.includes("cannot be loaded while the firmware upgrade runs"),
           `a file dropped mid-upload: ${JSON.stringify(refusal)}`);
    await page.click("#wizard-stop");
    const box = await answerBox(page, "OK");
    expect(box.title === "Firmware Upgrade Error" && box.text === "The firmware upgrade was stopped before it ended", `the stop ended with ${JSON.stringify(box)}`);
    const received = await page.evaluate(() => window.omroBootloader.received());
    expect(received.resets === 1 && !(await page.evaluate((bytes) => window.omroBootloader.holds(bytes), Array.from(image))),
           `after the stop the bootloader saw ${JSON.stringify(received)}`);
    await closePage(page);
});

test("the upgrade port going away mid-upload ends the upload, within its wait, with the desktop's sentence and the port's; once the device is back the run goes on from Activate", async (browser, address) => {
    const page = await openPage(browser, address);
    const image = testImage(20000);
    await wizardUpToUpgrade(page, address, image);
    const stepsEnded = await page.$eval("#wizard", (w) => Number(w.dataset.stepsEnded));
    await wizardStep(page, "Upgrade");
    await page.waitForFunction(() => window.omroBootloader.received().blocks >= 1 || document.querySelector("#message-box").open);
    // As the browser tells it: the port's state "disconnected", a statechange, and send throwing.
    await page.evaluate((name) => window.omroFakeMidi.removePort(name), upgradePort);
    await page.waitForSelector("#message-box[open]", { timeout: 30000 });
    const box = await answerBox(page, "OK");
    expect(box.title === "Firmware Upgrade Error"
           && box.text.startsWith('Could not write new firmware\nThe port "Vexlar firmware upgrade" went away during the upload.\n')
           && box.text.includes("Activate"), `the upload whose port went away ended with ${JSON.stringify(box)}`);
    await page.waitForFunction((n) => Number(document.querySelector("#wizard").dataset.stepsEnded) > n, {}, stepsEnded);
    const state = await page.evaluate(() => ({
        stop: document.querySelector("#wizard-stop").hidden, close: !document.querySelector("#wizard-close").disabled,
        steps: [...document.querySelectorAll("#wizard-steps button")].map((b) => (b.disabled ? "0" : "1")).join(""),
    }));
    expect(state.stop && state.close && state.steps === "11100", `after the port went away: ${JSON.stringify(state)}`);

    // The device back, in its upgrade mode, under a port of the same name.
    await plugBootloader(page, address);
    await wizardStepActs(page, "Activate", () => pickPort(page, upgradePort));
    await chooseLocalImage(page, image);
    await wizardStep(page, "Upgrade");
    const done = await answerBox(page, "OK");
    expect(done.title === "Firmware Upgrade Success", `the second upgrade ended with ${JSON.stringify(done)}`);
    expect(await page.evaluate((bytes) => window.omroBootloader.holds(bytes), Array.from(image)), "the bootloader does not hold the image after the second upgrade");
    await closePage(page);
});

test("screenshots at 1366 x 768 and 1024 x 600, and no serious accessibility fault", async (browser, address) => {
    for (const viewport of [{ width: 1366, height: 768 }, { width: 1024, height: 600 }]) {
        const page = await openPage(browser, address, "ports", [surfaceX], viewport);
        await page.click('[data-control-id="1"]');
        await page.screenshot({ path: path.join(shots, `page-${viewport.width}x${viewport.height}.png`) });
        await page.evaluate(axeSource);
        const faults = await page.evaluate(async () => {
            const result = await window.axe.run(document, { resultTypes: ["violations"] });
            return result.violations.filter((v) => v.impact === "serious" || v.impact === "critical")
                .map((v) => `${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", ")}`);
        });
        expect(faults.length === 0, `axe-core at ${viewport.width}x${viewport.height}: ${faults.join("; ")}`);
        await closePage(page);
    }
});

(async () => {
    fs.mkdirSync(shots, { recursive: true });
    await runPageTests(tests, "page", "the page");
})();
