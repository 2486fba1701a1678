// What the tests and the benchmark of the page's core share: the modules built by scripts/build-web.sh,
// loaded as a page would load them (node hands the .wasm's bytes over), and the simulated bootloader
// wired to the core as Web MIDI would wire a device to the page.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

export const root = fileURLToPath(new URL("../..", import.meta.url));
export const siteFolder = `${root}build-web/site/`;

export async function loadCore() {
  const { default: createOmroCore } = await import(`${siteFolder}omro-core.js`);
  return createOmroCore({ wasmBinary: readFileSync(`${siteFolder}omro-core.wasm`) });
}

export const Phase = { connect: 0, erase: 1, block: 2, reset: 3 };
export const Fault = { none: 0, silent: 1, error: 2 };

// A bootloader in upgrade mode for the product of the port name, answering into the core.
export async function connectBootloader(core, productPortName) {
  const { default: createSimulatedBootloader } = await import(`${root}build-web/test/omro-simulated-bootloader.mjs`);
  const sim = await createSimulatedBootloader({ onAnswer: (bytes) => core.receive(bytes) });
  sim.ccall("sim_create", null, ["string"], [productPortName]);
  // The device's own event loop, beside the page's: its answers go out between the core's polls.
  setInterval(() => sim._sim_dispatch(), 1).unref();
  const withBytes = (bytes, f) => {
    const pointer = sim._malloc(Math.max(1, bytes.length));
    sim.HEAPU8.set(bytes, pointer);
    try { return f(pointer); } finally { sim._free(pointer); }
  };
  return {
    receive: (bytes) => withBytes(bytes, (pointer) => sim._sim_send(pointer, bytes.length)),
    setFault: (phase, fault, block = -1) => sim._sim_set_fault(phase, fault, block),
    imageEquals: (image) => withBytes(image, (pointer) => sim._sim_image_equals(pointer, image.length) === 1),
    inUpgradeMode: () => sim._sim_in_upgrade_mode() === 1,
    received: () => JSON.parse(sim.ccall("sim_received", "string", [], [])),
  };
}

// An image of the given size, the same every run.
export function testImage(size) {
  const image = new Uint8Array(size);
  let seed = 12345;
  for (let i = 0; i < size; ++i) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    image[i] = seed >>> 24;
  }
  return image;
}

// Runs an upload of the image into the bootloader, recording what the core sent and said.
export async function uploadTo(core, bootloader, image, extra = {}) {
  const sent = [];
  const statuses = [];
  const result = await core.upload({
    product: "X", portName: "Vexlar firmware upgrade", fileName: "zentrola_pro_x_test.bin", image,
    send: (bytes, timestamp) => { sent.push({ bytes, timestamp }); bootloader.receive(bytes); },
    onStatus: (text) => statuses.push({ text, at: sent.length }),
    ...extra,
  });
  return { result, sent, statuses };
}
