// The page's behaviours that a small slip in its code breaks without anything else failing: the highest
// note's name, the questions and names of the file flows, unsaved work over a reload, Connect to an XS, and
// the wizard during and after an upload. Driven as a user works the page, through page-harness.cjs.
//   node page-rules-test.cjs    with SITE, OMRO_CLI and WORK in the environment.
const fs = require("node:fs");
const {
    mapFile, expect, openPage, closePage, caption, choose, editRec1, answerBox, panelActs, connectTo,
    loadThroughPicker, leavingIsAsked, wizardStep, wizardStepActs, wizardThroughActivate, wizardUpToUpgrade,
    chooseLocalImage, testImage, panelSettles, watchSaveNames, cancelNextSave, reloadPage, runPageTests,
} = require("./page-harness.cjs");


const tests = [];
const test = (name, body) => tests.push({ name, body });

const rec1Edit = ["1", "--type", "cc", "--chan", "5", "--value", "7"];
const shownMode = (page) => page.$eval("#control-mode", (box) => box.value);
const saved = (page) => page.evaluate(() => window.omroSaved);

// A load of a User Defined file over the edited REC 1, answered with ANSWER: gives the question asked.
async function loadOverEdit(page, answer) {
    await loadThroughPicker(page, mapFile("rec2.omro", ["2", "--type", "cc", "--chan", "3", "--value", "9"]));
    return answerBox(page, answer);
}

test("a note control at 127 is named G(9) on its face, in its name and in the Message list", async (browser, address) => {
    const page = await openPage(browser, address);
    await page.click('[data-control-id="2"]');
    await choose(page, "#control-mode", "user-defined");
    await choose(page, "#msg-type", 9);
    await choose(page, "#message", 127);
    const face = await page.$eval('[data-face-of="2"]', (text) => text.textContent.trim());
    const listed = await page.$eval("#message", (box) => box.selectedOptions[0]?.textContent.replace(/\s+/g, " ").trim());
    const name = await caption(page, 2);
    expect(face === "G(9)" && name === "REC 2: Note G(9), channel 1" && listed === "127) G(9)",
           `REC 2 at note 127: face "${face}", name "${name}", Message "${listed}"`);
    await closePage(page);
});

test("Save asked before a load over the edited User Defined map while MCP is shown writes that map, then the file shows", async (browser, address) => {
    const page = await openPage(browser, address);
    await editRec1(page);
    await choose(page, "#control-mode", "mackie");
    const question = await panelActs(page, async () => {
        await loadThroughPicker(page, mapFile("rec3.omro", ["3", "--type", "cc", "--chan", "2", "--value", "5"]));
        return answerBox(page, "Save");
    });
    expect(question.title === "Unsaved Mapping" && question.text.includes("The User Defined (MCP) mapping"),
           `the question was not about the User Defined map: ${JSON.stringify(question)}`);
    const written = await saved(page);
    expect(written.length === 1 && Buffer.from(written[0]).equals(fs.readFileSync(mapFile("rec1.omro", rec1Edit))),
           `Save wrote ${written.length} files, not the edited User Defined map`);
    expect(await shownMode(page) === "user-defined", `after the load the page shows ${await shownMode(page)}`);
    expect((await caption(page, 3)).includes("CC 5, channel 2"), "the User Defined file did not load after the save");
    await closePage(page);
});

test("an edit kept over reloads but never saved is still unsaved: leaving and a load over it ask; once saved, neither", async (browser, address) => {
    const page = await openPage(browser, address);
    await editRec1(page);
    // The second visit keeps the mark for the third.
    for (const visit of ["second", "third"]) {
        await reloadPage(page);
        expect((await caption(page, 1)).includes("CC 7, channel 5"), `the edit did not outlive the reload into the ${visit} visit`);
        expect(await leavingIsAsked(page), `leaving the never saved edit was not asked about in the ${visit} visit`);
    }
    const question = await panelActs(page, () => loadOverEdit(page, "Cancel"));
    expect(question.title === "Unsaved Mapping", `a load over the reloaded edit: ${JSON.stringify(question)}`);
    expect((await caption(page, 1)).includes("CC 7, channel 5"), "Cancel still loaded the file");

    await panelActs(page, () => page.click("#save-button"));
    await reloadPage(page);
    expect(!(await leavingIsAsked(page)), "leaving was asked about after the map was saved and the page reloaded");
    await closePage(page);
});

test("Save File proposes the name of the file the map was loaded from, and the mode's name where no file is known", async (browser, address) => {
    const page = await openPage(browser, address);
    await watchSaveNames(page);
    const save = () => panelActs(page, () => page.click("#save-button"));
    await save();
    await panelActs(page, () => loadThroughPicker(page, mapFile("rec2.omro", ["2", "--type", "cc", "--chan", "3", "--value", "9"])));
    expect(await shownMode(page) === "user-defined", "rec2.omro did not load");
    await save();
    await choose(page, "#control-mode", "logic");
    await save();
    const proposed = await page.evaluate(() => window.omroSuggested);
    expect(JSON.stringify(proposed) === JSON.stringify(["mackie.omro", "rec2.omro", "logic.omro"]),
           `Save File proposed ${JSON.stringify(proposed)} for MCP, after loading rec2.omro, and for Logic`);
    await closePage(page);
});

test("Connect to a Zentrola Pro XS port while the X is shown shows the XS: its picture and the product button", async (browser, address) => {
    const page = await openPage(browser, address, "ports", ["Zentrola Pro XS"]);
    const shown = () => page.evaluate(() => ({
        pressed: document.querySelector("#product-button").getAttribute("aria-pressed"),
        product: document.querySelector("#product-name").textContent,
        picture: document.querySelector("#surface svg").getAttribute("aria-label"),
        control41: !!document.querySelector('[data-control-id="41"]'),
    }));
    const before = await shown();
    expect(before.pressed === "false" && before.picture === "ZentrolaPro X" && before.control41, `at start the page shows ${JSON.stringify(before)}`);
    await connectTo(page, "Zentrola Pro XS");
    const after = await shown();
    expect(after.pressed === "true" && after.product === "ZentrolaPro XS" && after.picture === "ZentrolaPro XS" && !after.control41,
           `after Connect to the XS the page shows ${JSON.stringify(after)}`);
    expect((await page.$eval("#connection", (p) => p.textContent)) === "Connected: ZentrolaPro XS", "the connection line does not name the XS");
    await closePage(page);
});

test("a cancelled Save File chooser shows no box and leaves the map unsaved, and a load whose Save was cancelled loads nothing", async (browser, address) => {
    const page = await openPage(browser, address);
    await editRec1(page);
    await cancelNextSave(page);
    const box = await panelSettles(page, () => page.click("#save-button"));
    expect(box === null, `cancelling the chooser showed ${JSON.stringify(box)}`);
    expect((await saved(page)).length === 0, "a cancelled Save File wrote a file");
    expect(await leavingIsAsked(page), "after a cancelled Save File leaving was not asked about");

    // Save answered to the question before a load, and its chooser cancelled: the edit stays, unsaved.
    await cancelNextSave(page);
    let question = null;
    const after = await panelSettles(page, async () => { question = await loadOverEdit(page, "Save"); });
    expect(question?.title === "Unsaved Mapping", `a load after a cancelled Save File: ${JSON.stringify(question)}`);
    expect(after === null, `the cancelled Save of the question showed ${JSON.stringify(after)}`);
    expect((await caption(page, 1)).includes("CC 7, channel 5"), "the file loaded over the edit whose Save was cancelled");
    expect(await leavingIsAsked(page), "the edit whose Save was cancelled no longer counted as unsaved");
    await closePage(page);
});

// Waits, during the Upgrade step, until the upload has sent a twentieth of the image, and sees that it has
// not ended.
async function uploadRuns(page) {
    await page.waitForFunction(() => document.querySelector("#wizard-progress").value > 0.81 || document.querySelector("#message-box").open);
    expect(!(await page.$("#message-box[open]")), `the upload ended too soon: ${await page.$eval("#message-box", (d) => d.textContent)}`);
}

test("Escape while the firmware upload runs leaves the wizard open, and the upload runs to its end", async (browser, address) => {
    const page = await openPage(browser, address);
    const image = testImage(32768);
    await wizardUpToUpgrade(page, address, image);
    await wizardStepActs(page, "Upgrade", async () => {
        await uploadRuns(page);
        await page.keyboard.press("Escape");
        const done = await answerBox(page, "OK");
        expect(done.title === "Firmware Upgrade Success", `after Escape the upload ended with ${JSON.stringify(done)}`);
    });
    expect(await page.$("#wizard[open]"), "Escape during the upload closed the wizard");
    expect(await page.evaluate((bytes) => window.omroBootloader.holds(bytes), Array.from(image)), "the bootloader does not hold the image");
    await closePage(page);
});

test("after Stop has ended an upload, the next Upgrade in the same visit runs to its end", async (browser, address) => {
    const page = await openPage(browser, address);
    await wizardUpToUpgrade(page, address, testImage(32768));
    await wizardStepActs(page, "Upgrade", async () => {
        await uploadRuns(page);
        await page.click("#wizard-stop");
        const stopped = await answerBox(page, "OK");
        expect(stopped.text === "The firmware upgrade was stopped before it ended", `the stop ended with ${JSON.stringify(stopped)}`);
    });
    const image = testImage(8192);
    await wizardThroughActivate(page, address);
    await chooseLocalImage(page, image);
    await wizardStep(page, "Upgrade");
    const done = await answerBox(page, "OK");
    expect(done.title === "Firmware Upgrade Success", `the Upgrade after the stop ended with ${JSON.stringify(done)}`);
    expect(await page.evaluate((bytes) => window.omroBootloader.holds(bytes), Array.from(image)), "the bootloader does not hold the second image");
    await closePage(page);
});

(async () => {
    await runPageTests(tests, "page rules", "the page's rules");
})();
