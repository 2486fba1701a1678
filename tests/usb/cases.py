#!/usr/bin/env python3
"""The rig's cases, run in the guest (guest.sh): each plugs in one or two gadgets with omro-usb-surface
behind them, runs the freshly built omro-cli (or the editor) against the ports the kernel's USB MIDI
driver made, and checks what the far side received. One line per case goes to RESULTS/summary
("PASS name" or "FAIL name: why"); the far side's figures go to RESULTS/figures."""

import argparse, json, os, shutil, signal, statistics, subprocess, sys, time, traceback

GADGETS = "/sys/kernel/config/usb_gadget"
SCRATCH = "/run/omro-rig"       # tmpfs of the guest's own (guest.sh)
UPGRADE_PRODUCT = "Vexlar firmware upgrade"
X, XS = "Zentrola Pro X", "ZENTROLA PRO XS"
MODES = ["mackie", "logic", "pro-tools", "user-defined"]

args = None
figures = []


def now_us():
    return time.monotonic_ns() // 1000


def log(text):
    print(f"[{time.monotonic():9.3f}] {text}", flush=True)


class Failure(Exception):
    pass


def check(condition, text):
    if not condition:
        raise Failure(text)


def run(command, timeout=60, stdin=None):
    """Runs a program; its status, stdout, stderr and seconds. A program that outlives its time is a failure."""
    log("run: " + " ".join(command))
    started = time.monotonic()
    try:
        p = subprocess.run(command, capture_output=True, text=True, timeout=timeout, stdin=subprocess.DEVNULL if stdin is None else stdin)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(command[:2])} did not end within {timeout} s")
    seconds = time.monotonic() - started
    log(f"  status {p.returncode} after {seconds:.2f} s; stdout: {p.stdout.strip()[-400:]!r}; stderr: {p.stderr.strip()[-400:]!r}")
    return p.returncode, p.stdout, p.stderr, seconds


def cli(*words, timeout=60):
    return run([args.cli] + list(words), timeout=timeout)


def port_names():
    status, out, _, _ = cli("ports", "--json", timeout=30)
    check(status == 0, "omro-cli ports failed")
    ports = json.loads(out)
    return ports["outputs"], ports["inputs"]


def wait_for_port(name, present=True, timeout=20):
    """Until omro-cli lists NAME as both an output and an input (or neither)."""
    end = time.monotonic() + timeout
    while True:
        outputs, inputs = port_names()
        if (name in outputs and name in inputs) == present:
            return outputs, inputs
        check(time.monotonic() < end, f"\"{name}\" was {'not ' if present else 'still '}listed after {timeout} s (outputs {outputs})")
        time.sleep(0.3)


class Gadget:
    """A USB MIDI gadget in configfs with the surface's USB identity, bound to UDC number n."""

    def __init__(self, n):
        self.n = n
        self.name = f"omro{n}"
        self.folder = os.path.join(GADGETS, self.name)
        self.udc = f"dummy_udc.{n}"
        self.card_id = f"farside{n}"
        if os.path.isdir(self.folder):
            return
        os.makedirs(self.folder)
        w = lambda path, text: open(os.path.join(self.folder, path), "w").write(text)
        w("idVendor", "0x1d6b")
        w("idProduct", f"0x{0x0120 + n:04x}")
        os.makedirs(os.path.join(self.folder, "strings/0x409"))
        w("strings/0x409/manufacturer", "Vexlar")
        w("strings/0x409/product", X)
        w("strings/0x409/serialnumber", f"OMRO{n:04d}")
        os.makedirs(os.path.join(self.folder, "configs/c.1/strings/0x409"))
        w("configs/c.1/strings/0x409/configuration", "MIDI")
        function = os.path.join(self.folder, f"functions/midi.usb{n}")
        os.makedirs(function)
        open(os.path.join(function, "id"), "w").write(self.card_id)
        os.symlink(function, os.path.join(self.folder, f"configs/c.1/midi.usb{n}"))


class FarSide:
    """omro-usb-surface on a gadget, playing PRODUCT; started with its reader open before anything is sent."""

    count = 0

    def __init__(self, product, gadget=0, commands=(), wait_for_port_name=True):
        FarSide.count += 1
        self.product = product
        self.gadget = Gadget(gadget)
        self.folder = os.path.join(SCRATCH, f"farside{FarSide.count}")
        os.makedirs(self.folder)
        self.log_path = os.path.join(self.folder, "events")
        self.image_path = os.path.join(self.folder, "image.bin")
        self.fifo = os.path.join(self.folder, "commands")
        os.mkfifo(self.fifo)
        ready = os.path.join(self.folder, "ready")
        command = [args.surface, "--gadget", self.gadget.folder, "--udc", self.gadget.udc, "--card-id", self.gadget.card_id,
                   "--product", product, "--log", self.log_path, "--image", self.image_path,
                   "--commands", self.fifo, "--ready", ready]
        for c in commands:
            command += ["--do", c]
        log("far side: " + " ".join(command))
        self.process = subprocess.Popen(command, stdout=open(os.path.join(self.folder, "stdout"), "w"), stderr=subprocess.STDOUT)
        end = time.monotonic() + 15
        while not os.path.exists(ready):
            check(self.process.poll() is None, f"omro-usb-surface ended at once ({self.tail()})")
            check(time.monotonic() < end, "omro-usb-surface was not ready within 15 s")
            time.sleep(0.05)
        self.port = product + " MIDI 1"
        if wait_for_port_name:
            wait_for_port(self.port)

    def tail(self):
        try:
            return open(self.log_path).read()[-600:]
        except OSError:
            return "no log"

    def command(self, text):
        with open(self.fifo, "w") as f:
            f.write(text + "\n")

    def stop(self):
        """Ends the far side; its events, each [kind, time_us, text]."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        events = []
        for line in open(self.log_path, encoding="utf-8", errors="replace"):
            kind, t, text = (line.rstrip("\n").split(" ", 2) + [""])[:3]
            events.append((kind, int(t), text))
        shutil.copy(self.log_path, os.path.join(args.results, f"farside{FarSide.count}-{self.product.replace(' ', '_')}.events"))
        return events

    def image(self):
        with open(self.image_path, "rb") as f:
            return f.read()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.unbind_all()

    def unbind_all(self):
        try:
            open(os.path.join(self.gadget.folder, "UDC"), "w").write("\n")
        except OSError:
            pass


def received(events, start_us=0, end_us=None):
    """The messages the far side received in a window: [(arrival_us, 'hex bytes')]."""
    out = []
    for kind, _, text in events:
        if kind != "rx":
            continue
        t, hexbytes = text.split(" ", 1)
        t = int(t)
        if t >= start_us and (end_us is None or t < end_us):
            out.append((t, hexbytes))
    return out


def dump(*words):
    status, out, err, _ = cli("dump", *words)
    check(status == 0, f"omro-cli dump failed: {err.strip()}")
    return [line.strip().upper() for line in out.splitlines() if line.strip()]


def gap_figures(arrivals):
    gaps = [(b - a) / 1000.0 for a, b in zip(arrivals, arrivals[1:])]
    return {"gaps": len(gaps), "min_ms": min(gaps), "median_ms": statistics.median(gaps),
            "under_2ms": sum(1 for g in gaps if g < 2.0), "length_ms": (arrivals[-1] - arrivals[0]) / 1000.0}


# ---- the cases ----

CASES = []


def case(function):
    CASES.append(function)
    return function


def sends_for(product, code, prefix):
    """ports, identify, then each mode's map and an edited User Defined map sent through the cable."""
    with FarSide(product) as far:
        outputs, inputs = port_names()
        check(far.port in outputs and far.port in inputs, f"\"{far.port}\" is not listed: {outputs}")
        status, out, _, _ = cli("identify", "--json", far.port)
        identified = json.loads(out)[0]
        check(status == 0 and identified["code"] == code and identified["identified"],
              f"identify named \"{far.port}\" {identified}")

        edited = os.path.join(SCRATCH, f"{prefix}-edited.omro")
        check(cli("new", "--mode", "user-defined", "--force", edited)[0] == 0, "omro-cli new failed")
        check(cli("set", edited, "1", "--type", "cc", "--chan", "3", "--value", "77")[0] == 0, "omro-cli set failed")
        check(cli("set", edited, "70", "--type", "note", "--chan", "16", "--value", "5")[0] == 0, "omro-cli set failed")

        sends = [(m, ["--mode", m, "--product", str(code)]) for m in MODES] + [("edited", [edited, "--product", str(code)])]
        windows = []
        for label, words in sends:
            expected = dump(*words)
            start = now_us()
            status, out, err, _ = cli("send", "--port", far.port, *words)
            check(status == 0 and "Done!" in out, f"send of {label} failed: {err.strip()}")
            windows.append((label, expected, start))
            time.sleep(0.3)
        events = far.stop()

    problems = [e[2] for e in events if e[0] in ("problem", "stray")]
    check(not problems, f"the simulated surface found problems: {problems[:5]}")
    transfers = [e[2] for e in events if e[0] == "transfer"]
    check(len(transfers) == len(sends) and all("good=1" in t for t in transfers), f"transfers decoded: {transfers}")
    for i, (label, expected, start) in enumerate(windows):
        end = windows[i + 1][2] if i + 1 < len(windows) else None
        got = received(events, start, end)
        check([h for _, h in got] == expected,
              f"{label}: the far side holds {len(got)} messages, not dump's {len(expected)} in order"
              + first_difference([h for _, h in got], expected))
        f = gap_figures([t for t, _ in got])
        # The transfer's pauses add up to 520 ms: a shorter transfer lost some of them on the way out.
        check(f["length_ms"] >= 515, f"{label}: the transfer arrived in {f['length_ms']:.1f} ms, under its 520 ms of pauses")
        figures.append(f"transfer {prefix} {label}: {len(got)} messages in {f['length_ms']:.1f} ms (pauses add up to 520 ms); "
                       f"gaps min {f['min_ms']:.3f} ms, median {f['median_ms']:.3f} ms, {f['under_2ms']} of {f['gaps']} under 2 ms")


def first_difference(got, expected):
    for i, (a, b) in enumerate(zip(got, expected)):
        if a != b:
            return f" (message {i}: {a} instead of {b})"
    return ""


@case
def x_ports_identify_and_sends():
    sends_for(X, 94, "x")


@case
def xs_ports_identify_and_sends():
    sends_for(XS, 130, "xs")


def write_image(name, size, seed):
    path = os.path.join(SCRATCH, name)
    data = bytes(((i * 7 + seed) ^ (i >> 8)) & 0xFF for i in range(size))
    with open(path, "wb") as f:
        f.write(data)
    return path, data


def padded(data):
    return data + bytes((-len(data)) % 512)


def event_time(events, kind, text=None, after=0):
    for k, t, x in events:
        if k == kind and t >= after and (text is None or x == text):
            return t
    return None


def upgrade(far, image, timeout=120):
    return cli("upgrade", "--port", far.port, "--file", image, "--yes", timeout=timeout)


def check_upgraded(far, events, data, label):
    """The image equal, the device back as the surface; the re-enumeration's and the upload's figures."""
    got = far.image()
    check(got == padded(data), f"{label}: the far side holds {len(got)} bytes, not the image's {len(data)} (+ fill)"
          + ("" if len(got) != len(padded(data)) else ", and they differ"))
    request = next(t for t, h in received(events) if h.startswith("F0"))
    plugged = event_time(events, "plugged", UPGRADE_PRODUCT, request)
    check(plugged is not None, f"{label}: the gadget never came back as \"{UPGRADE_PRODUCT}\"")
    frames = [t for t, h in received(events, plugged) if h.startswith("9F")]
    left = event_time(events, "left-upgrade-mode", None, plugged)
    check(left is not None and event_time(events, "plugged", far.product, left) is not None,
          f"{label}: the device did not come back as \"{far.product}\" after the reset")
    blocks = (len(data) + 511) // 512
    figures.append(f"upgrade {label}: {len(data)} bytes, {blocks} blocks; request to \"{UPGRADE_PRODUCT}\" plugged in "
                   f"{(plugged - request) / 1000:.0f} ms, to the first frame {(frames[0] - request) / 1000:.0f} ms; "
                   f"first frame to last {(frames[-1] - frames[0]) / 1000:.0f} ms "
                   f"(floor: each block's answer, 40 ms after it, is seen by the second 33 ms poll: {blocks} x 66 ms = {blocks * 66} ms)")


@case
def x_upgrade_through_the_re_enumeration():
    image, data = write_image("zentrola_pro_x_usb.bin", 20000, 1)
    with FarSide(X) as far:
        status, out, err, seconds = upgrade(far, image)
        check(status == 0 and "Your firmware has been upgraded!" in out, f"upgrade failed ({status}): {err.strip()}")
        wait_for_port(far.port)
        events = far.stop()
    check_upgraded(far, events, data, "x")
    figures.append(f"upgrade x: omro-cli ran {seconds:.1f} s")


@case
def xs_upgrade_through_the_re_enumeration():
    image, data = write_image("zentrola_pro_xs_usb.bin", 8000, 2)
    with FarSide(XS) as far:
        status, out, err, seconds = upgrade(far, image)
        check(status == 0 and "Your firmware has been upgraded!" in out, f"upgrade failed ({status}): {err.strip()}")
        events = far.stop()
    check_upgraded(far, events, data, "xs")


@case
def unplugged_mid_transfer():
    # 100 messages into the transfer the cable comes out; it goes back in 1.5 s later.
    with FarSide(X, commands=["unplug-after 100 1500"]) as far:
        status, out, err, seconds = cli("send", "--port", far.port, "--mode", "user-defined")
        check(status == 1, f"omro-cli send ended with status {status} ({out.strip()!r}, {err.strip()!r}) when the surface went away mid-transfer")
        check(err.strip() and "Done!" not in out, f"no sentence on stderr ({err!r}) or \"Done!\" printed")
        # Plugged in again, the next transfer arrives whole.
        wait_for_port(far.port)
        expected = dump("--mode", "user-defined")
        start = now_us()
        status, out, err, _ = cli("send", "--port", far.port, "--mode", "user-defined")
        check(status == 0, f"the send after the cable went back in failed: {err.strip()}")
        time.sleep(0.3)
        events = far.stop()
    check([h for _, h in received(events, start)] == expected, "the transfer after the cable went back in was not dump's")


@case
def unplugged_mid_upload_then_upgraded_again():
    image, data = write_image("zentrola_pro_x_mid.bin", 6000, 3)
    # Into the third block the cable comes out, and goes back in 1.5 s later, the device still in its
    # upgrade mode.
    with FarSide(X, commands=["unplug-after 1600 1500"]) as far:
        status, out, err, seconds = upgrade(far, image)
        check(status == 1 and err.strip(), f"upgrade ended with status {status} ({err.strip()!r}) when unplugged mid-upload")
        first_error = err.strip().splitlines()[-1]
        log(f"first try: {first_error}")
        figures.append(f"unplugged mid-upload: omro-cli said \"{first_error}\" after {seconds:.1f} s")
        # A second try on the surface's own port name completes.
        wait_for_port(far.port)
        status, out, err, _ = upgrade(far, image)
        check(status == 0, f"the second upgrade failed ({status}): {err.strip()}")
        events = far.stop()
    check(far.image() == padded(data), "the second upgrade's image is not the file's")


@case
def left_in_upgrade_mode_after_the_upgrade_ended():
    image, data = write_image("zentrola_pro_x_left.bin", 6000, 6)
    # The cable comes out mid-upload and goes back in only after omro-cli has given up: the device comes
    # up in its upgrade mode, under the upgrade port's name alone.
    with FarSide(X, commands=["unplug-after 1600 -1"]) as far:
        status, out, err, seconds = upgrade(far, image)
        check(status == 1 and "Could not write new firmware" in err, f"upgrade ended with status {status} ({err.strip()!r})")
        far.command("plug")
        wait_for_port(UPGRADE_PRODUCT + " MIDI 1")
        status, out, err, _ = upgrade(far, image)
        check(status == 1 and "device does not exist" in err and UPGRADE_PRODUCT + " MIDI 1" in err,
              f"a second upgrade on the surface's port, now gone: status {status}, {err.strip()!r}")
        status, out, err, _ = cli("upgrade", "--port", UPGRADE_PRODUCT + " MIDI 1", "--file", image, "--yes")
        check(status == 1 and "already in firmware upgrade mode" in err and "--product X|XS|CODE" in err,
              f"upgrade on the upgrade port without --product: status {status}, {err.strip()!r}")
        # Named as the product it is, the device in upgrade mode is upgraded where it is: no request, the
        # upload, the reset, and it comes back as the surface.
        start = now_us()
        status, out, err, seconds = cli("upgrade", "--port", UPGRADE_PRODUCT + " MIDI 1", "--product", "X", "--file", image,
                                        "--yes", timeout=120)
        check(status == 0 and "Your firmware has been upgraded!" in out, f"upgrade on the upgrade port with --product: status {status}, {err.strip()!r}")
        wait_for_port(far.port)
        events = far.stop()
    got = far.image()
    check(got == padded(data), f"the far side holds {len(got)} bytes, not the image's {len(data)} (+ fill)"
          + ("" if len(got) != len(padded(data)) else ", and they differ"))
    check(not any(h.startswith("F0") for _, h in received(events, start)), "an enter-upgrade request reached the device in upgrade mode")
    left = event_time(events, "left-upgrade-mode", None, start)
    check(left is not None and event_time(events, "plugged", far.product, left) is not None,
          f"the device did not come back as \"{far.product}\" after the reset")
    figures.append(f"left in upgrade mode: upgraded on \"{UPGRADE_PRODUCT} MIDI 1\" with --product in {seconds:.1f} s")


@case
def two_devices_in_upgrade_mode_are_refused():
    # Either would take the image whatever product it is, and their ports have the same name.
    image, _ = write_image("zentrola_pro_x_two.bin", 1024, 7)
    port = UPGRADE_PRODUCT + " MIDI 1"
    with FarSide(X, gadget=0, commands=["in-upgrade-mode"], wait_for_port_name=False) as a, \
         FarSide(XS, gadget=1, commands=["in-upgrade-mode"], wait_for_port_name=False) as b:
        end = time.monotonic() + 20
        while port_names()[0].count(port) < 2:
            check(time.monotonic() < end, f"two \"{port}\" ports were not listed after 20 s ({port_names()[0]})")
            time.sleep(0.3)
        status, out, err, _ = cli("upgrade", "--port", port, "--product", "X", "--file", image, "--yes")
        check(status == 1 and "More than one device is in firmware upgrade mode" in err,
              f"upgrade with two devices in upgrade mode: status {status}, {err.strip()!r}")
        for far in (a, b):
            check(not received(far.stop()), f"the {far.product} in upgrade mode was sent something")


@case
def never_returns_from_upgrade_mode():
    image, data = write_image("zentrola_pro_x_lost.bin", 2048, 4)
    with FarSide(X, commands=["never-return"]) as far:
        status, out, err, seconds = upgrade(far, image, timeout=60)
        check(status == 1 and "did not show up in firmware upgrade mode" in err,
              f"upgrade ended with status {status} ({err.strip()!r}) when the device never came back")
        figures.append(f"never back from upgrade mode: omro-cli gave up after {seconds:.1f} s: \"{err.strip().splitlines()[-1]}\"")
        events = far.stop()


@case
def two_surfaces_at_once():
    with FarSide(X, gadget=0) as x, FarSide(XS, gadget=1) as xs:
        outputs, inputs = port_names()
        for far in (x, xs):
            check(far.port in outputs and far.port in inputs, f"\"{far.port}\" is not listed: {outputs}")
        windows = []
        for far, code in ((x, 94), (xs, 130)):
            expected = dump("--mode", "logic", "--product", str(code))
            status, out, err, _ = cli("send", "--port", far.port, "--mode", "logic", "--product", str(code))
            check(status == 0, f"send to {far.port} failed: {err.strip()}")
            windows.append((far, expected))
        time.sleep(0.3)
        for far, expected in windows:
            got = [h for _, h in received(far.stop())]
            check(got == expected, f"{far.port} holds {len(got)} messages, not its dump's {len(expected)}")


@case
def a_port_that_is_not_a_surface():
    status, out, _, _ = cli("identify", "--json", "Midi Through Port-0")
    check(status == 0 and not json.loads(out)[0]["identified"], f"identify took Midi Through for a product: {out}")
    image, _ = write_image("zentrola_pro_x_through.bin", 1024, 5)
    status, out, err, _ = cli("upgrade", "--port", "Midi Through Port-0", "--file", image, "--yes")
    check(status == 1 and "not able to be upgraded" in err, f"upgrade on Midi Through: status {status}, {err.strip()!r}")


def editor_flows(far, test, code, image=""):
    """Runs one test of omro-usb-editor-tests under an X server of its own against the far side; the
    first messages the far side received after its start, checked against dump's."""
    midi_log = os.path.join(SCRATCH, f"editor-midi-{FarSide.count}.log")
    env = dict(os.environ, OMRO_APP=args.editor, OMRO_CLI=args.cli, OMRO_USB_PORT=far.port, OMRO_USB_PRODUCT=str(code),
               OMRO_USB_COMMANDS=far.fifo, OMRO_USB_IMAGE=image, OMRO_USB_LOG=midi_log)
    command = [os.path.join(args.root, "tests/support/with-display.sh"), args.editor_tests, f"--gtest_filter=UsbEditor.{test}"]
    log("run: " + " ".join(command))
    start = now_us()
    try:
        p = subprocess.run(command, capture_output=True, text=True, timeout=600, env=env, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise Failure("the editor's flows did not end within 600 s")
    with open(os.path.join(args.results, f"editor-{test}.log"), "w") as f:
        f.write(p.stdout + p.stderr)
    events = far.stop()
    check(p.returncode == 0, "the editor's flows failed: " + " | ".join(
        l.strip() for l in (p.stdout + p.stderr).splitlines() if "Failure" in l or "Expected" in l or "Which is" in l)[:600])
    expected = dump("--mode", "mackie", "--product", str(code))
    got = received(events, start)[:len(expected)]
    check([h for _, h in got] == expected, f"Send Data: the far side holds {len(got)} messages first, not dump's {len(expected)}"
          + first_difference([h for _, h in got], expected))
    f = gap_figures([t for t, _ in got])
    figures.append(f"transfer editor Send Data (mackie, {far.product}): {len(got)} messages in {f['length_ms']:.1f} ms (pauses add up to 520 ms); "
                   f"gaps min {f['min_ms']:.3f} ms, median {f['median_ms']:.3f} ms, {f['under_2ms']} of {f['gaps']} under 2 ms")


@case
def editor_connect_send_touch_and_wizard_upgrade():
    image, data = write_image("zentrola_pro_x_editor.bin", 3000, 7)
    with FarSide(X) as far:
        editor_flows(far, "connectSendDataTouchAndTheWizardsUpgradeThroughTheKernelsMidiDriver", 94, image)
    check(far.image() == padded(data), f"the wizard's upgrade: the far side holds {len(far.image())} bytes, not the image")


@case
def editor_connect_and_send_data_to_the_xs():
    with FarSide(XS) as far:
        editor_flows(far, "connectAndSendDataThroughTheKernelsMidiDriver", 130)


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--results", required=True)
    args = parser.parse_args()
    build = os.path.join(args.root, "build")
    args.cli = os.path.join(build, "omro-cli")
    args.editor = os.path.join(build, "omro_app_artefacts/Release/omro")
    args.surface = os.path.join(build, "omro-usb-surface")
    args.editor_tests = os.path.join(build, "omro-usb-editor-tests")
    os.environ["OMRO_SETTINGS_FOLDER"] = os.path.join(SCRATCH, "settings")
    os.makedirs(os.environ["OMRO_SETTINGS_FOLDER"], exist_ok=True)

    wanted = [w for w in open(os.path.join(args.results, "cases-wanted")).read().split() if w]
    summary = open(os.path.join(args.results, "summary"), "w")
    for function in CASES:
        name = function.__name__.replace("_", "-")
        if wanted and name not in wanted:
            continue
        log(f"==== {name}")
        started = time.monotonic()
        try:
            function()
            line = f"PASS {name}"
        except Failure as f:
            line = f"FAIL {name}: {f}"
        except Exception:
            line = f"FAIL {name}: " + traceback.format_exc().strip().replace("\n", " | ")
        line += f" ({time.monotonic() - started:.1f} s)"
        log(line)
        summary.write(line + "\n")
        summary.flush()
        for g in os.listdir(GADGETS) if os.path.isdir(GADGETS) else []:
            try:
                open(os.path.join(GADGETS, g, "UDC"), "w").write("\n")
            except OSError:
                pass
    summary.close()
    with open(os.path.join(args.results, "figures"), "w") as f:
        f.write("".join(line + "\n" for line in figures))


if __name__ == "__main__":
    main()
