// What the core gives the page beside the desktop's own calls: touch-to-find, the firmware server's
// catalogue as the page's fetch gets it, and the list of the controls. Run by scripts/test-web.sh with core.test.mjs.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { root, loadCore } from "./harness.mjs";

const text = (s) => new TextEncoder().encode(s);

test("the firmware catalogue's answer, read as the desktop's wizard reads it", async () => {
  const core = await loadCore();
  assert.equal(core.firmwareCatalogueUrl("X"), "https://firmware.example.com/vexlar/firmware-special.xml");
  const listing = text('<list><a pid="94" name="Zentrola Pro X" version="2.4" fw="x/zentrola pro_x.bin"/>'
                       + '<a pid="94" name="Zentrola Pro X" version="2.5" fw="../etc/passwd"/>'
                       + '<a pid="130" name="Zentrola Pro XS" version="2.4" fw="x/xs.bin"/></list>');
  const cases = [
    [null, { ok: false, error: "The firmware server is currently unavailable." }],
    [{ status: 500, body: listing }, { ok: false, error: "The firmware server is currently unavailable." }],
    [{ status: 404, body: text("") }, { ok: false, error: "The firmware server has no firmware list for ZentrolaPro X (firmware-special.xml: HTTP 404)." }],
    [{ status: 200, body: text("<list></list>") }, { ok: false, error: "No firmware matches in the server, please try again manually!" }],
    [{ status: 200, body: readFileSync(`${root}fuzz/corpus/firmware-catalogue/entity.xml`) }, { ok: false, error: "Error connecting to server" }],
    [{ status: 200, body: listing }, { ok: true, releases: [
      { label: "Zentrola Pro X v2.4", url: "https://firmware.example.com/vexlar/x/zentrola%20pro_x.bin" },
      { label: "Zentrola Pro X v2.5", url: "" },
    ] }],
  ];
  for (const [answer, expected] of cases) {
    assert.deepEqual(core.firmwareReleases("X", answer), expected, JSON.stringify(answer && answer.status));
  }
});

test("a touch finds the controls that send its message on the product's picture, and a release finds none", async () => {
  const core = await loadCore();
  core.setMode("user-defined");
  core.setControl(2, { value: 0 });           // REC 2 now sends REC 1's note: C(-1) on channel 1
  core.setControl(41, { type: 11, channel: 5, value: 7 });
  const cases = [
    [[0x90, 0, 100], "X", [1, 2]],
    [[0x90, 0, 0], "X", []],                  // a note on at velocity 0 is a release
    [[0xb4, 7, 127], "X", [41]],
    [[0xb4, 7, 0], "X", []],
    [[0xb4, 7, 127], "XS", []],               // control 41 is on the X's picture only
    [[0xf8], "X", []],
    [[], "X", []],
  ];
  for (const [bytes, product, ids] of cases) {
    core.setProduct(product);
    assert.deepEqual(core.touchedControls(Uint8Array.from(bytes)), ids, `${bytes} on the ${product}`);
  }
});

test("Connect's port in the wizard: named, an unnamed device to confirm as the model shown, or refused", async () => {
  const core = await loadCore();
  const cases = [
    ["Zentrola Pro XS", "X", { kind: "identified", product: 130, productName: "ZentrolaPro XS" }],
    ["USB Audio Device", "XS", { kind: "unnamed-device", product: 130, productName: "ZentrolaPro XS" }],
    ["Vexlar firmware upgrade", "X", { kind: "in-upgrade-mode", product: 2000, productName: "Unknown" }],
    ["Some synthesizer", "X", { kind: "not-upgradable", product: 2000, productName: "Unknown" }],
  ];
  for (const [port, product, expected] of cases) {
    const { question, ...choice } = core.connectChoice(port, product);
    assert.deepEqual(choice, expected, port);
    assert.equal(question !== undefined, expected.kind === "unnamed-device", port);
  }
  assert.match(core.connectChoice("USB Audio Device", "XS").question, /^"USB Audio Device" does not say which product it is\.[^]*ZentrolaPro XS/);
  assert.equal(core.wizardTexts.notUpgradable, "This device is not able to be upgraded by this software.");
  assert.deepEqual(core.wizardTexts.steps.map((step) => step.name), ["Connect", "Erase", "Activate", "Select Version", "Upgrade"]);
});

test("maps restored from an earlier visit come back without an undo history and as unchanged", async () => {
  const core = await loadCore();
  core.setMode("user-defined");
  core.setControl(1, { type: 11, channel: 5, value: 7 });
  const kept = core.save();
  const fresh = await loadCore();
  assert.equal(fresh.load(kept.bytes, "kept.omro").ok, true);
  fresh.forgetHistory();
  assert.deepEqual([fresh.state().mode, fresh.state().canUndo, fresh.state().changed], ["user-defined", false, false]);
  assert.match(fresh.control(1).hover, /CC 7, channel 5/);
});

// The list of the controls against omro-cli show --json of the same map: its rows, names, channels and
// the groups of controls that share a message; each row's message is the one the control's tooltip names.
test("the list of the controls names each control's message, channel and the controls that share it", async () => {
  const cli = process.env.OMRO_CLI || `${root}build/omro-cli`;
  const work = mkdtempSync(`${tmpdir()}/omro-page-core-test-`);
  const run = (...args) => execFileSync(cli, args, { cwd: work, encoding: "utf8" });
  try {
    run("new", "--mode", "user-defined", "--force", "shared.omro");
    for (const edit of [["2", "--value", "0"], ["3", "--type", "cc", "--chan", "5", "--value", "7"],
                        ["41", "--type", "cc", "--chan", "5", "--value", "7"], ["104", "--type", "pitch", "--chan", "9"]]) {
      run("set", "shared.omro", ...edit);
    }
    run("new", "--mode", "pro-tools", "--force", "hui.omro");
    run("new", "--mode", "logic", "--force", "logic.omro");
    const core = await loadCore();
    for (const file of ["shared.omro", "hui.omro", "logic.omro"]) {
      assert.equal(core.load(readFileSync(`${work}/${file}`), file).ok, true, file);
      for (const product of ["X", "XS"]) {
        core.setProduct(product);
        const shown = JSON.parse(run("show", file, "--json", "--product", product));
        const rows = core.controlList();
        const where = `${file} on the ${product}`;
        assert.deepEqual(rows.map((r) => [r.id, r.name, r.channel]), shown.controls.map((c) => [c.id, c.name, c.channel]), where);
        for (const row of rows) {
          const group = shown.sharedMessages.find((g) => g.controls.some((c) => c.id === row.id));
          assert.deepEqual(row.sharedWith, group ? group.controls.filter((c) => c.id !== row.id).map((c) => c.name) : [], `${where}: ${row.name}`);
          const said = row.channel === null ? row.message : `${row.message}, channel ${row.channel}`;
          if (group) assert.equal(said, group.message, `${where}: ${row.name}`);
          assert.equal(core.control(row.id).hover, said ? `${row.name}: ${said}` : row.name, `${where}: ${row.name}`);
        }
      }
    }
    // The list is the XS's own: controls the XS lacks share nothing with those it has.
    core.load(readFileSync(`${work}/shared.omro`), "shared.omro");
    core.setProduct("XS");
    assert.deepEqual(core.controlList().find((r) => r.id === 3).sharedWith, []);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
