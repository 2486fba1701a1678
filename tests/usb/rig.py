#!/usr/bin/env python3
"""What the rig's cases share, in the guest: the gadgets, the far side (omro-usb-surface) behind them,
running the programs under test, reading what the far side received, and the run of the cases (main).
One line per case goes to RESULTS/summary ("PASS name" or "FAIL name: why"); the far side's figures go
to RESULTS/figures."""

import argparse, json, os, shutil, signal, statistics, subprocess, time, traceback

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
        events = self.events()
        self.keep_log()
        self.check_nothing_dropped(events)
        return events

    def keep_log(self):
        shutil.copy(self.log_path, os.path.join(args.results, f"farside{FarSide.count}-{self.product.replace(' ', '_')}.events"))

    def events(self):
        """What the far side logged so far, each [kind, time_us, text]."""
        events = []
        for line in open(self.log_path, encoding="utf-8", errors="replace"):
            kind, t, text = (line.rstrip("\n").split(" ", 2) + [""])[:3]
            events.append((kind, int(t), text))
        return events

    def check_nothing_dropped(self, events):
        """A device on a cable loses nothing that reached it: when the kernel had to drop messages for the
        far side (its input full while it read late), what it saw proves nothing about the program."""
        overruns = [t for kind, t, _ in events if kind == "overrun"]
        check(not overruns, f"the far side read too late {len(overruns)} times and the kernel dropped messages for it "
                            f"(first at {overruns[:1]} us): a fault of the rig, not of the program under test")

    def image(self):
        with open(self.image_path, "rb") as f:
            return f.read()

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        running = self.process.poll() is None
        if running:
            self.process.kill()
            self.process.wait()
            # A case that failed before stop() still leaves what the far side saw.
            self.keep_log()
        self.unbind_all()
        # Messages dropped on the far side are the cause of whatever the program then did.
        if running and failure is not None:
            self.check_nothing_dropped(self.events())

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
            "under_1_5ms": sum(1 for g in gaps if g < 1.5), "under_2ms": sum(1 for g in gaps if g < 2.0), "length_ms": (arrivals[-1] - arrivals[0]) / 1000.0}



CASES = []


def case(function):
    CASES.append(function)
    return function


# Cases that show a fault not yet mended: run only when named (scripts/test-usb.sh NAME...).
NAMED_ONLY = set()


def named_case(function):
    NAMED_ONLY.add(function)
    return case(function)


def first_difference(got, expected):
    for i, (a, b) in enumerate(zip(got, expected)):
        if a != b:
            return f" (message {i}: {a} instead of {b})"
    return ""


def check_transfer(label, got, expected, shown_as):
    """A transfer as the surface must get it: dump's messages in order, and no shorter than its pauses,
    which add up to 520 ms (a shorter transfer lost some of them on the way out); its figures, as SHOWN_AS."""
    hexes = [h for _, h in got]
    check(hexes == expected, f"{label}: the far side holds {len(got)} messages, not dump's {len(expected)} in order"
          + first_difference(hexes, expected))
    f = gap_figures([t for t, _ in got])
    check(f["length_ms"] >= 515, f"{label}: the transfer arrived in {f['length_ms']:.1f} ms, under its 520 ms of pauses")
    figures.append(f"transfer {shown_as}: {len(got)} messages in {f['length_ms']:.1f} ms (pauses add up to 520 ms); gaps min "
                   f"{f['min_ms']:.3f} ms, median {f['median_ms']:.3f} ms, {f['under_1_5ms']} under 1.5 ms, {f['under_2ms']} of {f['gaps']} under 2 ms")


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


def check_upgraded(far, events, data, label):
    """The image equal, the device back as the surface; the re-enumeration's and the upload's figures."""
    got = far.image()
    check(got == padded(data), f"{label}: the far side holds {len(got)} bytes, not the image's {len(data)} (+ fill)"
          + ("" if len(got) != len(padded(data)) else ", and they differ"))
    plugged = event_time(events, "plugged", UPGRADE_PRODUCT)
    check(plugged is not None, f"{label}: the gadget never came back as \"{UPGRADE_PRODUCT}\"")
    # The request is the last System Exclusive message before it (a mapping transfer has one too).
    request = [t for t, h in received(events, 0, plugged) if h.startswith("F0")][-1]
    frames = [t for t, h in received(events, plugged) if h.startswith("9F")]
    left = event_time(events, "left-upgrade-mode", None, plugged)
    check(left is not None and event_time(events, "plugged", far.product, left) is not None,
          f"{label}: the device did not come back as \"{far.product}\" after the reset")
    blocks = (len(data) + 511) // 512
    figures.append(f"upgrade {label}: {len(data)} bytes, {blocks} blocks; request to \"{UPGRADE_PRODUCT}\" plugged in "
                   f"{(plugged - request) / 1000:.0f} ms, to the first frame {(frames[0] - request) / 1000:.0f} ms; "
                   f"first frame to last {(frames[-1] - frames[0]) / 1000:.0f} ms "
                   f"(floor: each block's answer, 40 ms after it, is seen by the second 33 ms poll: {blocks} x 66 ms = {blocks * 66} ms)")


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
    # Each boot runs its group (run.sh): the Windows programs' cases, or the others.
    group = next((w.split("=", 1)[1] for w in open("/proc/cmdline").read().split() if w.startswith("omro.group=")), "main")
    summary = open(os.path.join(args.results, "summary"), "a")
    for function in CASES:
        name = function.__name__.replace("_", "-")
        if (wanted and name not in wanted) or (not wanted and function in NAMED_ONLY) \
                or (function.__module__ == "wine_cases") != (group == "wine"):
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
    with open(os.path.join(args.results, "figures"), "a") as f:
        f.write("".join(line + "\n" for line in figures))


