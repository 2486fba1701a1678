// Send Data through the page, timed as the user sees it: from the click to the "Done!" box, against the
// floor of the transfer's pauses (the span of the timestamps on the wire, and the last message's 2 ms). The page hands
// the whole transfer to Web MIDI with timestamps and waits for the last one, so its ratio to the floor
// shows what the page adds. The MIDI system is the tests' own (web/tests/fake-midi.js).
// Run after scripts/build-web.sh and the Linux build:
//   SITE=build-web/site OMRO_CLI=build/omro-cli WORK=$(mktemp -d) NODE_PATH=build-web/npm/node_modules \
//       node bench/web_page_benchmark.cjs
const { surfaceX, startServer, launchBrowser, openPage, closePage, editRec1, connectTo, answerBox } =
    require("../web/tests/page-harness.cjs");

const runs = 5;

(async () => {
    const { server, address } = await startServer();
    const browser = await launchBrowser();
    const ratios = [];
    try {
        for (let run = 0; run < runs; ++run) {
            const page = await openPage(browser, address);
            await editRec1(page);
            await connectTo(page, surfaceX);
            await page.evaluate(() => {
                window.omroDone = new Promise((resolve) => {
                    new MutationObserver(() => { if (document.querySelector("#message-box[open]")) resolve(performance.now()); })
                        .observe(document.body, { attributes: true, subtree: true });
                });
                document.querySelector("#send-button").addEventListener("click", () => { window.omroClicked = performance.now(); }, { capture: true });
            });
            await page.click("#send-button");
            const elapsed = await page.evaluate(async () => (await window.omroDone) - window.omroClicked);
            await answerBox(page, "OK");
            const wire = await page.evaluate(() => window.omroWire);
            const times = wire.map((m) => m.timestamp);
            // The floor: the pauses between the first and the last message, and the one after the last.
            const floor = Math.max(...times) - Math.min(...times) + 2;
            ratios.push(elapsed / floor);
            console.log(`run ${run + 1}: ${wire.length} messages, ${elapsed.toFixed(1)} ms from the click to "Done!", floor ${floor.toFixed(1)} ms`);
            await closePage(page);
        }
    } finally {
        await browser.close();
        server.kill();
    }
    const median = ratios.slice().sort((a, b) => a - b)[Math.floor(ratios.length / 2)];
    console.log(`page_send_ratio_to_floor: ${median.toFixed(3)} (median of ${runs})`);
})();
