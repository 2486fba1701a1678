// The page's core (build-web/site/omro-core.js) against the Linux omro-cli, which runs the same C++
// natively: factory maps, loads and their refusals, edits, undo, saves, transfers, identification and
// image checks must come out the same; the upload runs against the simulated bootloader built to wasm.
// Run by scripts/test-web.sh: node --test tests/web/core.test.mjs (OMRO_CLI names the Linux omro-cli).
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync, copyFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { root, loadCore, connectBootloader, uploadTo, testImage, Phase, Fault } from "./harness.mjs";

const cli = process.env.OMRO_CLI || `${root}build/omro-cli`;
const work = mkdtempSync(`${tmpdir()}/omro-core-test-`);
after(() => rmSync(work, { recursive: true, force: true }));
const modes = ["mackie", "logic", "pro-tools", "user-defined"];
const upgradePort = "Vexlar firmware upgrade";

function runCli(...args) {
  const run = spawnSync(cli, args, { cwd: work, encoding: "utf8" });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.trim() };
}

function newMap(mode, name = `${mode}.omro`) {
  runCli("new", "--mode", mode, "--force", name);
  return readFileSync(`${work}/${name}`);
}

const hex = (bytes) => Array.from(bytes, (b) => b.toString(16).toUpperCase().padStart(2, "0")).join(" ");

test("the four modes, their names and the factory maps of X and XS, saved and sent as the desktop does", async () => {
  const core = await loadCore();
  assert.deepEqual(core.modes, [
    { key: "mackie", name: "MCP" }, { key: "logic", name: "Logic" },
    { key: "pro-tools", name: "HUI" }, { key: "user-defined", name: "User Defined (MCP)" },
  ]);
  for (const mode of modes) {
    for (const product of ["X", "XS"]) {
      assert.equal(core.setMode(mode).ok, true);
      assert.equal(core.setProduct(product).ok, true);
      assert.deepEqual(Buffer.from(core.save().bytes), newMap(mode), `${mode} saved`);
      const transfer = core.transfer();
      assert.equal(transfer.ok, true);
      assert.equal(transfer.messages.map((m) => hex(m.bytes)).join("\n") + "\n",
                   runCli("dump", "--mode", mode, "--product", product === "X" ? "94" : "130").stdout,
                   `${mode} on the ${product}: the messages of omro-cli dump`);
      // The transfer's pauses, as the desktop's sendTransfer takes them: 2 ms after all but the unpaced.
      assert.equal(transfer.messages.reduce((sum, m) => sum + m.pauseAfterMs, 0), 520, `${mode} ${product} pauses`);
    }
  }
  assert.equal(core.setMode("hui").ok, false);
  assert.equal(core.setProduct("Z").ok, false);
});

test("loads as Load File: every file omro-cli loads loads, every refusal carries omro-cli's reason", async () => {
  const core = await loadCore();
  const corpus = `${root}fuzz/corpus/mapping-file`;
  const files = readdirSync(corpus).map((name) => [name, readFileSync(`${corpus}/${name}`)]);
  files.push(["truncated.omro", newMap("mackie").subarray(0, 200)], ["empty.omro", Buffer.alloc(0)]);
  for (const [name, bytes] of files) {
    writeFileSync(`${work}/${name}`, bytes);
    // The mode the question before the load names is the mode the load then shows.
    const target = core.fileMode(bytes, name);
    const loaded = core.load(bytes, name);
    const shown = runCli("show", name);
    assert.equal(target.ok, loaded.ok, `${name}: fileMode and load disagree`);
    if (target.ok) assert.equal(target.mode, loaded.mode, `${name}: the mode a load replaces`);
    if (shown.status === 0) {
      assert.equal(loaded.ok, true, `${name}: ${loaded.error}`);
      const saved = runCli("new", "--mode", loaded.mode, "--force", "unused.omro");   // the mode key is omro-cli's
      assert.equal(saved.status, 0, `${name}: mode ${loaded.mode}`);
      assert.equal(core.state().changed, false, `${name}: a load is unchanged`);
    } else {
      assert.equal(loaded.ok, false, `${name} loaded, omro-cli refused it`);
      assert.equal(`omro-cli: ${loaded.error}`, shown.stderr, name);
    }
  }
});

test("a file omro-cli wrote loads and saves back byte for byte, in every mode", async () => {
  const core = await loadCore();
  const changed = `${work}/loaded-changed.omro`;
  writeFileSync(changed, newMap("user-defined"));
  runCli("set", changed, "100", "--type", "pitch", "--chan", "9");
  const files = modes.map((mode) => [`${mode}.omro`, newMap(mode)]).concat([["changed.omro", readFileSync(changed)]]);
  for (const [name, bytes] of files) {
    assert.equal(core.load(bytes, name).ok, true, name);
    assert.deepEqual(Buffer.from(core.save().bytes), bytes, name);
  }
  assert.equal(core.control(100).caption, "PB.9");
});

test("edits as the editor's boxes, with the bytes omro-cli set writes, undone and redone in the model", async () => {
  const core = await loadCore();
  const factory = newMap("user-defined");
  const changedFile = `${work}/changed.omro`;
  writeFileSync(changedFile, factory);
  runCli("set", changedFile, "12", "--type", "cc", "--chan", "5", "--value", "64");

  core.setMode("user-defined");
  const edited = core.setControl(12, { type: 11, channel: 5, value: 64 });
  assert.equal(edited.ok, true, edited.error);
  assert.equal(edited.control.caption, "CC64");
  assert.equal(edited.control.hover, "SOLO 4: CC 64, channel 5");
  assert.deepEqual(Buffer.from(core.save().bytes), readFileSync(changedFile));
  assert.equal(core.state().changed, false, "a save takes the map as unchanged");

  // One change of type, channel and value together is one step of the mode's history.
  assert.deepEqual([core.undo(), core.undo()], [true, false]);
  assert.deepEqual(Buffer.from(core.save().bytes), factory);
  assert.deepEqual([core.redo(), core.redo()], [true, false]);
  assert.deepEqual(Buffer.from(core.save().bytes), readFileSync(changedFile));

  // Each box alone is a step of its own, as in the editor; the highest note is named like the others.
  core.setControl(12, { type: 9 });
  const highest = core.setControl(12, { value: 127 });
  assert.equal(highest.control.caption, " G(9)");
  assert.deepEqual([core.undo(), core.undo()], [true, true]);
  assert.deepEqual(Buffer.from(core.save().bytes), readFileSync(changedFile));
});

test("refuses what the editor never offers, and changes nothing then", async () => {
  const core = await loadCore();
  const cases = [
    // mode, id, change, what the refusal says
    ["mackie", 12, { value: 3 }, /^This is an MCP map; the editor changes controls in a User Defined \(MCP\) map only$/],
    ["logic", 12, { value: 3 }, /^This is a Logic map; /],
    ["pro-tools", 1, { value: 20 }, /^This is a HUI map; /],
    ["user-defined", 43, { value: 1 }, /Control 43 .* is locked/],
    ["user-defined", 115, { value: 1 }, /No control 115/],
    ["user-defined", 0, { value: 1 }, /No control 0/],
    ["user-defined", 12, { type: 14 }, /can send note, cc, program, not type 14/],
    ["user-defined", 100, { type: 9 }, /can send/],
    ["user-defined", 12, { channel: 17 }, /channel must be 1 to 16/],
    ["user-defined", 12, { channel: 0 }, /channel must be 1 to 16/],
    ["user-defined", 12, { value: 128 }, /must be 0 to 127, not 128/],
    ["user-defined", 12, { type: 11, value: 128 }, /not 128/],
  ];
  for (const [mode, id, change, why] of cases) {
    core.setMode(mode);
    const before = Buffer.from(core.save().bytes);
    const state = core.state();
    const refused = core.setControl(id, change);
    assert.equal(refused.ok, false, `${mode} ${id} ${JSON.stringify(change)} was taken`);
    assert.match(refused.error, why);
    assert.deepEqual(Buffer.from(core.save().bytes), before, `${mode} ${id}: the map changed`);
    assert.equal(core.state().canUndo, state.canUndo);
  }
  // What the refusals leave open the editor's boxes offer: every offered value is taken.
  core.setMode("user-defined");
  const choices = core.choices(100);
  assert.deepEqual(choices.types.map((t) => t.name), ["cc", "pitch"]);
  for (const { value } of [choices.values[0], choices.values.at(-1)])
    assert.equal(core.setControl(100, { value }).ok, true);
});

test("captions and hover texts are omro-cli show's, in every mode", async () => {
  const core = await loadCore();
  for (const mode of modes) {
    core.setMode(mode);
    newMap(mode);
    const shown = JSON.parse(runCli("show", `${mode}.omro`, "--json").stdout);
    const controls = core.controls();
    assert.equal(controls.length, 114);
    for (const row of shown.controls) {
      const control = controls[row.id - 1];
      // omro-cli drops the blank the editor pads note captions with.
      assert.equal(control.caption.trim(), row.caption, `${mode} ${row.id}`);
      assert.equal(control.value, row.value, `${mode} ${row.id}`);
      assert.ok(control.hover.startsWith(control.name), `${mode} ${row.id}: ${control.hover}`);
    }
    const shared = core.sharedMessages();
    assert.deepEqual(shared.map((s) => s.ids), shown.sharedMessages.map((s) => s.ids ?? s.controls), `${mode} shared`);
  }
});

test("the surface's geometry: every control placed once, the control section on the X only", async () => {
  const core = await loadCore();
  const { sections, places } = core.geometry();
  assert.deepEqual(places.map((p) => p.id), Array.from({ length: 114 }, (_, i) => i + 1));
  for (const place of places) {
    const section = sections[place.section];
    assert.ok(place.bounds.x >= 0 && place.bounds.x + place.bounds.width <= section.width, `${place.id} inside`);
    if (place.section === "control") assert.equal(place.models, "X", `${place.id}`);
  }
});

test("identifies ports as omro-cli identify does", async () => {
  const core = await loadCore();
  const names = ["Zentrola Pro X", "Zentrola Pro XS", "ZENTROLA PRO X MIDI 1", "Something else", upgradePort, ""];
  const expected = JSON.parse(runCli("identify", "--json", ...names.filter(Boolean)).stdout);
  for (const row of expected)
    assert.deepEqual(core.identifyProduct(row.port), { code: row.code, name: row.product, identified: row.identified }, row.port);
  assert.deepEqual(names.map((n) => core.surfaceModelOfPort(n)), ["X", "XS", "X", null, null, null]);
  assert.equal(core.isUpgradePortName("2- Vexlar Firmware Upgrade MIDI 1"), true);
  assert.equal(core.isUpgradePortName("Vexlar firmware upgrades"), false);
  core.setProduct("X");
  assert.equal(core.checkPortFitsSurfaceModel("Zentrola Pro X").ok, true);
  assert.equal(core.checkPortFitsSurfaceModel("Zentrola Pro XS").ok, false);
});

test("checks an image's name and size with omro-cli upgrade's texts", async () => {
  const core = await loadCore();
  const cases = [
    // file name, size, product
    ["zentrola_pro_x_test.bin", 1024, "X"],
    ["zentrola_pro_x_test.bin", 512, "X"],
    ["zentrola_pro_x_test.bin", 63487, "X"],
    ["zentrola_pro_x_test.bin", 511, "X"],
    ["zentrola_pro_x_test.bin", 63488, "X"],
    ["zentrola_pro_x_test.bin", 0, "X"],
    ["zentrola_pro_xs_test.bin", 1024, "X"],
    ["zentrola_pro_xs_test.bin", 1024, "XS"],
    ["firmware.bin", 1024, "XS"],
  ];
  for (const [name, size, product] of cases) {
    writeFileSync(`${work}/${name}`, testImage(size));
    const port = product === "X" ? "Zentrola Pro X" : "Zentrola Pro XS";
    const upgrade = runCli("upgrade", "--virtual", "--port", port, "--file", name, "--yes");
    const checked = core.checkFirmwareImage(product, name, testImage(size));
    assert.equal(checked.ok, upgrade.status === 0, `${name} (${size}) for the ${product}: ${checked.error}`);
    if (!checked.ok) assert.equal(upgrade.stderr, checked.error, `${name} (${size}) for the ${product}`);
  }
});

test("uploads an image into the simulated bootloader, rebuilt equal, then resets it as the desktop does", async () => {
  const core = await loadCore();
  assert.deepEqual(core.upgradeRequests("X").map(hex), ["F0 1D 03 00 5E 00 7F 7F F7", "F0 1D 03 00 5E 00 7F 7F F7"]);
  const bootloader = await connectBootloader(core, "Zentrola Pro X");
  const image = testImage(63487);
  const running = uploadTo(core, bootloader, image);
  assert.equal(core.uploading, true);
  assert.throws(() => core.state(), /the firmware upload is running/);
  const { result, sent, statuses } = await running;
  assert.deepEqual(result, { ok: true });
  assert.equal(core.uploading, false);
  assert.ok(bootloader.imageEquals(image));
  assert.deepEqual(bootloader.received(), { connects: 1, erases: 1, resets: 1, badFrames: 0, blocks: 124 });
  assert.deepEqual(statuses.map((s) => s.text), ["Connecting...", "Erasing...", "Installing...", "Resetting..."]);

  // The protocol's reset frame, then the same again to the upgrade port, 2 ms before each message.
  const resetAt = statuses[3].at;
  const protocolReset = sent.slice(resetAt, resetAt + 17).map((m) => hex(m.bytes));
  const afterwards = sent.slice(resetAt + 17);
  assert.deepEqual(afterwards.map((m) => hex(m.bytes)), protocolReset);
  for (let i = 1; i < afterwards.length; ++i)
    assert.ok(afterwards[i].timestamp - afterwards[i - 1].timestamp >= 2, `reset message ${i} came early`);
  assert.equal(core.state().mode, "mackie", "the module is entered again once the upload ended");
});

test("a stop mid-upload ends with the stopped text and the reset sent to the upgrade port", async () => {
  const core = await loadCore();
  const bootloader = await connectBootloader(core, "Zentrola Pro X");
  const { result, sent } = await uploadTo(core, bootloader, testImage(8192), {
    onProgress: (value) => { if (value >= 2048) core.stopUpload(); },
  });
  assert.deepEqual(result, { ok: false, error: "The firmware upgrade was stopped before it ended" });
  assert.ok(bootloader.received().blocks < 16, `${bootloader.received().blocks} blocks after the stop`);
  assert.equal(bootloader.received().resets, 1, "the reset after the stop reached the device");
  const tail = sent.slice(-17).map((m) => m.bytes[1] * 16 + m.bytes[2]);
  assert.deepEqual(tail.slice(0, 14), [...Array(10).fill(0x55), 0x1d, 0x03, 0x00, 0x49], "a frame's header");
  assert.equal(tail[14], 0x02, "the reset command");
});

test("an upgrade port that goes away mid-upload ends it after the wait with the port's sentence, whether a send throws or the page sees it go", async () => {
  // Web MIDI's send throws once the port is gone; a port that goes while the upload waits only shows in
  // its state.
  for (const how of ["send throws", "state disconnected"]) {
    const core = await loadCore();
    const bootloader = await connectBootloader(core, "Zentrola Pro X");
    let gone = false;
    const { result } = await uploadTo(core, bootloader, testImage(4096), {
      pollMilliseconds: 2,
      send: (bytes) => {
        if (gone && how === "send throws") throw new Error("The port is disconnected.");
        if (!gone) bootloader.receive(bytes);
      },
      isConnected: () => how === "send throws" || !gone,
      onProgress: (value) => { if (value >= 1024) gone = true; },
    });
    assert.deepEqual(result, { ok: false, portGone: true,
                               error: `Could not write new firmware\nThe port "${upgradePort}" went away during the upload.` }, how);
    assert.equal(core.uploading, false, how);
    assert.equal(core.state().mode, "mackie", `${how}: the module is entered again`);
    assert.equal(bootloader.received().blocks, 2, `${how}: blocks before the port went`);
  }
});

test("the protocol's faults end the upload with the desktop's texts, and the reset follows", async () => {
  const cases = [
    [Phase.connect, Fault.silent, -1, "Could not connect to hardware"],
    [Phase.erase, Fault.silent, -1, "Could not erase existing firmware"],
    [Phase.block, Fault.silent, 3, "Could not write new firmware"],
    [Phase.reset, Fault.error, -1, "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, then turn back on for changes to take effect"],
  ];
  for (const [phase, fault, block, text] of cases) {
    const core = await loadCore();
    const bootloader = await connectBootloader(core, "Zentrola Pro X");
    bootloader.setFault(phase, fault, block);
    // Shortened waits, as the native tests shorten them; the answers' order is the product's.
    const { result, sent } = await uploadTo(core, bootloader, testImage(4096), { pollMilliseconds: 2 });
    assert.deepEqual(result, { ok: false, error: text });
    if (phase === Phase.block) assert.deepEqual(bootloader.received().blocks, 4, "no block after the unanswered one");
    assert.equal(sent.at(-3).bytes[1] * 16 + sent.at(-3).bytes[2], 0x02, `${text}: the reset frame last`);
  }
});
