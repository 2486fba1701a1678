// Figures of the page's core (build-web/site/omro-core.js): its size raw and gzipped, its load time in
// node, a transfer's build time, and an upload of the largest image against the simulated bootloader
// built to wasm. The floors: a transfer cannot go out faster than its pauses (the 2 ms after each paced
// message, as bench/transfer_benchmark.cpp states it); an upload waits at least one 33 ms poll for each
// frame's answer (connect, erase, 124 blocks, reset). Run: node bench/web_core_benchmark.mjs
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { performance } from "node:perf_hooks";
import { siteFolder, loadCore, connectBootloader, uploadTo, testImage } from "../tests/web/harness.mjs";

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

for (const name of ["omro-core.js", "omro-core.wasm"]) {
  const bytes = readFileSync(siteFolder + name);
  console.log(`${name}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzipped`);
}
const both = Buffer.concat(["omro-core.js", "omro-core.wasm"].map((n) => readFileSync(siteFolder + n)));
console.log(`module_gzipped_bytes: ${gzipSync(readFileSync(siteFolder + "omro-core.js"), { level: 9 }).length
            + gzipSync(readFileSync(siteFolder + "omro-core.wasm"), { level: 9 }).length} (raw ${both.length})`);

const loads = [];
let core;
for (let i = 0; i < 7; ++i) {
  const start = performance.now();
  core = await loadCore();
  loads.push(performance.now() - start);
}
console.log(`load_ms_median: ${median(loads).toFixed(1)} (first ${loads[0].toFixed(1)})`);

const builds = [];
let transfer;
core.setMode("user-defined");
for (let i = 0; i < 21; ++i) {
  const start = performance.now();
  transfer = core.transfer();
  builds.push(performance.now() - start);
}
const transferFloor = transfer.messages.reduce((sum, m) => sum + m.pauseAfterMs, 0);
console.log(`transfer: ${transfer.messages.length} messages built in ${median(builds).toFixed(2)} ms (median); `
            + `floor ${transferFloor} ms of pauses; transfer_ratio_to_floor: ${((transferFloor + median(builds)) / transferFloor).toFixed(4)}`);

const image = testImage(63487);
const bootloader = await connectBootloader(core, "Zentrola Pro X");
const start = performance.now();
const { result, sent } = await uploadTo(core, bootloader, image);
const uploadMs = performance.now() - start;
const uploadFloor = (1 + 1 + 124 + 1) * 33;
console.log(`upload: ${result.ok ? "ok" : result.error}, ${sent.length} messages, ${uploadMs.toFixed(0)} ms; `
            + `floor ${uploadFloor} ms of polls; upload_ratio_to_floor: ${(uploadMs / uploadFloor).toFixed(4)}; `
            + `rebuilt equal: ${bootloader.imageEquals(image)}`);
process.exit(0);
