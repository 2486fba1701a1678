"""The rig's cases for Omro Web, in the guest: the built page (build-web/site) served on 127.0.0.1 and
opened in Debian's chromium with its own Web MIDI on the ALSA sequencer, which meets the gadget through
the kernel's USB MIDI driver as it meets a surface. tests/usb/web/page-driver.cjs works the page as a user
does (clicks and keys, through the harness of the page's own tests); these cases tell it what to do, and
check what the far side received. One chromium serves them all; each visit is a fresh browser context
or a reload. Imported by cases.py, whose cases come first.

They run only when named (scripts/test-usb.sh web-...): chromium's renderer here crashes after a page
that sent over the real Web MIDI was reloaded ("Page crashed!"; each crash named in the figures, always a
CHECK on the renderer's main thread so far), a few sends later or at that context's close, and a crash
mid-use fails the case. Contexts never reloaded, and the same page on the page tests' own MIDI in the
same guest, did not crash. Until that crash is understood they would make the whole rig fail by chance;
every other fault they found is mended, and they pass in the runs without such a crash.
"""

import glob, json, os, select, shutil, struct, subprocess, tempfile, time

import rig
from rig import (SCRATCH, UPGRADE_PRODUCT, X, figures, log, Failure, check, now_us, cli, wait_for_port, FarSide,
                 received, dump, gap_figures, named_case, first_difference, write_image, padded, event_time, check_upgraded)

UPGRADE_PORT = UPGRADE_PRODUCT + " MIDI 1"
REC1_EDIT = ["1", "--type", "cc", "--chan", "5", "--value", "7"]     # the harness's editRec1, as omro-cli set says it


def start_udev():
    """chromium's ALSA backend lists only the sound cards udev knows: Debian's udev, unpacked on the host
    (run.sh) into build-usb/udev, goes onto the guest's overlay and coldplugs what is there."""
    tree = os.path.join(rig.args.root, "build-usb/udev")
    check(os.path.isdir(tree), f"no unpacked udev in {tree} (tests/usb/run.sh makes it)")
    # The guest's /lib and /bin are the host's links into /usr: keep them links.
    subprocess.run(f"tar -C '{tree}' -cf - . | tar -C / -xf - --keep-directory-symlink", shell=True, check=True)
    check(rig.run(["/lib/systemd/systemd-udevd", "--daemon"], timeout=30)[0] == 0, "systemd-udevd did not start")
    rig.run(["udevadm", "trigger"], timeout=60)
    rig.run(["udevadm", "settle", "--timeout=60"], timeout=90)


def memory():
    """The guest's available memory and the largest chromium process: what a crashed page had left."""
    available = next((int(l.split()[1]) // 1024 for l in open("/proc/meminfo") if l.startswith("MemAvailable:")), -1)
    largest = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            status = open(f"/proc/{pid}/status").read()
        except OSError:
            continue
        if "Name:\tchrom" in status:
            rss = next((int(l.split()[1]) // 1024 for l in status.splitlines() if l.startswith("VmRSS:")), 0)
            largest = max(largest, rss)
    return f"{available} MB available, the largest chromium process {largest} MB"


def crash_signature(path):
    """A minidump's process type, signal and faulting place (module + offset), read from its exception
    and module streams: enough to tell one crash from another without symbols."""
    d = open(path, "rb").read()
    _, _, count, directory = struct.unpack_from("<4sIII", d, 0)
    streams = {}
    for i in range(count):
        kind, _, at = struct.unpack_from("<III", d, directory + 12 * i)
        streams[kind] = at
    if 4 not in streams or 6 not in streams:
        return "no exception or module stream"
    name = lambda at: d[at + 4:at + 4 + struct.unpack_from("<I", d, at)[0]].decode("utf-16-le", "replace")
    modules = []
    for i in range(struct.unpack_from("<I", d, streams[4])[0]):
        at = streams[4] + 4 + 108 * i
        base, size = struct.unpack_from("<QI", d, at)
        modules.append((base, size, name(struct.unpack_from("<I", d, at + 20)[0])))
    signal_number, si_code = struct.unpack_from("<II", d, streams[6] + 8)
    context = struct.unpack_from("<I", d, streams[6] + 8 + 156)[0]
    rip = struct.unpack_from("<Q", d, context + 0xF8)[0]
    place = next((f"{os.path.basename(n)}+{rip - b:#x}" for b, size, n in modules if b <= rip < b + size), f"{rip:#x}, in no module")
    process = next((t.decode() for t in (b"renderer", b"gpu-process", b"utility") if b"--type=" + t in d), "browser")
    return f"{process}: signal {signal_number} (si_code {si_code}) at {place}"


def keep_crash_dumps():
    """What chromium's crash handler wrote for a crashed page, kept with the results and named in the figures."""
    # Debian's chromium keeps them under the home, whatever the profile.
    found = glob.glob(os.path.expanduser("~/.config/chromium/Crash Reports/**/*.dmp"), recursive=True)
    for dump_file in found:
        kept = os.path.join(rig.args.results, "crash-" + os.path.basename(dump_file))
        if not os.path.exists(kept):
            shutil.copy(dump_file, kept)
            figures.append(f"chromium crashed: {crash_signature(kept)} ({os.path.basename(kept)})")


class PageDriver:
    """The node driver (page-driver.cjs) and its one chromium, started by the first case that needs them,
    while a far side holds the gadget's raw MIDI device: chromium started before that fails to reach the
    device. What the page threw or logged as an error is kept in `errors`."""

    def __init__(self):
        start_udev()
        # The page is served on 127.0.0.1, and the guest has no network but its loopback, down until now.
        check(rig.run(["ip", "link", "set", "lo", "up"], timeout=30)[0] == 0, "the loopback interface did not come up")
        root = rig.args.root
        work = os.path.join(SCRATCH, "web")
        os.makedirs(work, exist_ok=True)
        env = dict(os.environ, SITE=os.path.join(root, "build-web/site"), OMRO_CLI=rig.args.cli, WORK=work,
                   NODE_PATH=os.path.join(root, "build-web/npm/node_modules"), XDG_RUNTIME_DIR=tempfile.mkdtemp(), OMRO_PAGE_READY_MS="90000")
        self.log_path = os.path.join(rig.args.results, "page-driver.log")
        self.process = subprocess.Popen(["node", os.path.join(root, "tests/usb/web/page-driver.cjs")], env=env, text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(self.log_path, "a"))
        self.errors = []
        started = self.do("start", timeout=180)
        figures.append(f"web: {started['version']} started in {started['launchMs']} ms, the page served at {started['address']}")

    def do(self, cmd, timeout=60, **options):
        """One step; its answer. A step that fails or outlives its time is the case's failure."""
        log(f"page: {cmd} {options} ({memory()})")
        self.process.stdin.write(json.dumps(dict(cmd=cmd, **options)) + "\n")
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            self.close()
            raise Failure(f"the page's step {cmd} did not end within {timeout} s")
        line = self.process.stdout.readline()
        if not line:
            self.close()
            raise Failure(f"the page's driver ended during {cmd} (its log: {self.log_path})")
        keep_crash_dumps()
        answer = json.loads(line)
        log(f"  -> {json.dumps(answer)[:600]}")
        self.errors += answer["errors"]
        check(answer["ok"], f"{cmd}: {answer.get('error')}" + (f" (the page's errors: {answer['errors'][:3]})" if answer["errors"] else ""))
        return answer

    def close(self):
        global driver
        driver = None
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


driver = None


def page():
    """The one driver, started with a far side already up; its errors begin anew for each case."""
    global driver
    if driver is None or driver.process.poll() is not None:
        driver = PageDriver()
    driver.errors = []
    return driver


def no_page_errors(p, label):
    check(not p.errors, f"{label}: the page threw or logged errors: {p.errors[:5]}")


def transfer_figures(label, got):
    f = gap_figures([t for t, _ in got])
    figures.append(f"transfer web {label}: {len(got)} messages in {f['length_ms']:.1f} ms (pauses add up to 520 ms); gaps min "
                   f"{f['min_ms']:.3f} ms, median {f['median_ms']:.3f} ms, {f['under_1_5ms']} under 1.5 ms, {f['under_2ms']} of {f['gaps']} under 2 ms")
    return f


@named_case
def web_sends_in_one_visit_and_fresh_visits():
    """Send Data again and again in a visit, in fresh browser contexts and over reloads (each visit's first
    transfer among them), then omro-cli's own transfers of the same map in the same run: every one of the
    page's exactly dump's bytes in order, none shorter than its pauses, none with more gaps under 1.5 ms
    than the most omro-cli's show (delivery jitter under emulation)."""
    edited = os.path.join(SCRATCH, "web-rec1.omro")
    check(cli("new", "--mode", "user-defined", "--force", edited)[0] == 0, "omro-cli new failed")
    check(cli("set", edited, *REC1_EDIT)[0] == 0, "omro-cli set failed")
    expected = dump(edited)
    visits = [("fresh context", 4), ("reload", 3), ("fresh context", 4), ("reload", 3), ("fresh context", 3), ("fresh context", 3)]
    windows = []
    # A visit that breaks off still leaves the transfers before it to be measured.
    broken, p = None, None
    with FarSide(X) as far:
        try:
            p = page()
            for v, (kind, sends) in enumerate(visits, 1):
                p.do("visit", fresh=kind == "fresh context", timeout=120)
                p.do("edit")
                p.do("connect", port=far.port)
                for n in range(1, sends + 1):
                    start = now_us()
                    box = p.do("send")["box"]
                    check(box["title"] == "Send Mapping" and box["text"].startswith("Done!"), f"visit {v}, send {n}: Send Data said {box}")
                    windows.append((f"visit {v} ({kind}) send {n}", start, n == 1))
        except Failure as f:
            broken = f"after {len(windows)} transfers of the page: {f}"
        cli_windows = []
        for n in range(1, 6):
            start = now_us()
            status, out, err, _ = cli("send", "--port", far.port, edited)
            check(status == 0 and "Done!" in out, f"omro-cli send {n} failed: {err.strip()}")
            cli_windows.append((f"omro-cli send {n}", start, False))
            time.sleep(0.3)
        events = far.stop()
    keep_crash_dumps()

    starts = [w[1] for w in windows + cli_windows] + [None]
    faults, page_under, cli_under = [], [], []
    for i, (label, start, first) in enumerate(windows + cli_windows):
        got = received(events, start, starts[i + 1])
        hexes = [h for _, h in got]
        if hexes != expected:
            faults.append(f"{label}: {len(got)} messages, not dump's {len(expected)} in order" + first_difference(hexes, expected))
            continue
        f = transfer_figures(label + (" (first of its visit)" if first else ""), got)
        (cli_under if label.startswith("omro-cli") else page_under).append((f["under_1_5ms"], label))
        # The transfer's pauses add up to 520 ms: a shorter transfer lost some of them on the way out.
        if f["length_ms"] < 515:
            faults.append(f"{label}: arrived in {f['length_ms']:.1f} ms, under its 520 ms of pauses")
    bound = max((n for n, _ in cli_under), default=0)
    figures.append(f"web sends: {len(windows)} transfers of the page ({sum(1 for w in windows if w[2])} first of a visit), "
                   f"{len(faults)} faults; gaps under 1.5 ms: the page's {sorted(n for n, _ in page_under)}, omro-cli's {sorted(n for n, _ in cli_under)}")
    faults += [f"{label}: {n} gaps under 1.5 ms, omro-cli's transfers at most {bound}" for n, label in page_under if n > bound]
    check(len(cli_under) == len(cli_windows), f"omro-cli's own transfers did not arrive as dump's: {faults[:3]}")
    check(not faults, f"{len(faults)} of {len(windows)} transfers of the page: " + "; ".join(faults[:6]) + (f"; and {broken}" if broken else ""))
    check(broken is None, broken)
    if p is not None:
        no_page_errors(p, "Send Data")


@named_case
def web_touch_selects_its_control():
    with FarSide(X) as far:
        p = page()
        p.do("visit", fresh=True, timeout=120)
        p.do("connect", port=far.port)
        p.do("listen")
        far.command("touch 3")
        try:
            p.do("selected", id=3, timeoutMs=15000, timeout=30)
        finally:
            far.stop()
    no_page_errors(p, "the touch")


def wizard_up_to_upgrade(p, far, image, fresh=True):
    """The wizard (in a fresh visit unless FRESH is false) through Connect, Erase, Activate and Select Version with IMAGE as the local file:
    Activate's chooser, once the device is back under its new name, must list the upgrade port and no longer
    the surface's (the page saw the one go and the other come)."""
    if fresh:
        p.do("visit", fresh=True, timeout=120)
    p.do("wizard")
    connected = p.do("wizardConnect", port=far.port)
    check(connected["box"] is None and connected["state"]["title"] == "Firmware Upgrade: ZentrolaPro X",
          f"the wizard's Connect on \"{far.port}\": {connected['box']}, title \"{connected['state']['title']}\"")
    p.do("wizardErase")
    # The device back under its upgrade port's name as the kernel's driver sees it, before the page is asked.
    wait_for_port(UPGRADE_PORT)
    activated = p.do("wizardActivate", port=UPGRADE_PORT, timeoutMs=30000, timeout=90)
    last = activated["lists"][-1]
    check(UPGRADE_PORT in last and far.port not in last, f"Activate's chooser listed {activated['lists']} after the request")
    chosen = p.do("wizardImage", path=image)
    check("Upgrade" in chosen["state"]["enabledSteps"], f"the image was not taken: {chosen['state']}")
    return activated["lists"]


def check_wizard_sound(state, label):
    """After an upload, whatever its end: Stop gone, Close and Connect usable again."""
    check(not state["stopShown"] and state["closeEnabled"] and "Connect" in state["enabledSteps"],
          f"{label}: the wizard was left with {state}")


@named_case
def web_wizard_upgrade_through_the_re_enumeration():
    image, data = write_image("zentrola_pro_x_web.bin", 8000, 11)
    with FarSide(X) as far:
        p = page()
        lists = wizard_up_to_upgrade(p, far, image)
        upgraded = p.do("wizardUpgrade", timeoutMs=120000, timeout=150)
        box = upgraded["box"]
        check(box is not None and box["title"] == "Firmware Upgrade Success",
              f"the upload ended with {box} after {upgraded['seconds']:.1f} s ({upgraded['stateWithoutBox']})")
        check_wizard_sound(upgraded["state"], "the upgrade")
        wait_for_port(far.port)
        events = far.stop()
    no_page_errors(p, "the wizard's upgrade")
    check_upgraded(far, events, data, "web x")
    figures.append(f"upgrade web x: the page's upload took {upgraded['seconds']:.1f} s; Activate's chooser saw {lists}")


@named_case
def web_stop_mid_upload():
    image, data = write_image("zentrola_pro_x_web_stop.bin", 30000, 12)
    with FarSide(X) as far:
        p = page()
        wizard_up_to_upgrade(p, far, image)
        stopped = p.do("wizardUpgrade", stopAt=0.85, timeoutMs=60000, timeout=90)
        box = stopped["box"]
        check(stopped["stoppedAt"] is not None, f"the upload ended before Stop could be clicked: {box}")
        check(box is not None and box["title"] == "Firmware Upgrade Error" and box["text"] == "The firmware upgrade was stopped before it ended",
              f"Stop at {stopped['stoppedAt']:.2f} ended with {box} ({stopped['stateWithoutBox']})")
        check_wizard_sound(stopped["state"], "Stop")
        # The reset that follows a stop brings the device back as the surface.
        wait_for_port(far.port)
        events = far.stop()
    no_page_errors(p, "Stop")
    check(far.image() != padded(data), "the stopped upload left the whole image on the device")
    left = event_time(events, "left-upgrade-mode")
    check(left is not None and event_time(events, "plugged", far.product, left) is not None,
          "the device did not come back as the surface after the stop")
    figures.append(f"web stop: Stop at progress {stopped['stoppedAt']:.2f}, the box after {stopped['seconds']:.1f} s")


@named_case
def web_upgrade_port_vanishing_mid_upload_then_upgraded_again():
    image, data = write_image("zentrola_pro_x_web_gone.bin", 6000, 13)
    # Into the third block the cable comes out, and goes back in 1.5 s later.
    with FarSide(X) as far:
        p = page()
        wizard_up_to_upgrade(p, far, image)
        far.command("unplug-after 1600 1500")
        gone = p.do("wizardUpgrade", timeoutMs=60000, timeout=90)
        box = gone["box"]
        check(box is not None and box["title"] == "Firmware Upgrade Error",
              f"the upgrade port went away mid-upload: after {gone['seconds']:.1f} s the page showed {box}, the wizard "
              f"{gone['stateWithoutBox']}, the page's errors {p.errors[:3]}")
        figures.append(f"web upgrade port gone mid-upload: the page said \"{box['text']}\" after {gone['seconds']:.1f} s")
        no_page_errors(p, "the port gone mid-upload")
        check_wizard_sound(gone["state"], "the port gone mid-upload")
        # Once the device is back, the wizard upgrades it.
        wait_for_port(far.port)
        p.do("closeWizard")
        wizard_up_to_upgrade(p, far, image, fresh=False)
        again = p.do("wizardUpgrade", timeoutMs=120000, timeout=150)
        check(again["box"] is not None and again["box"]["title"] == "Firmware Upgrade Success",
              f"the second upgrade ended with {again['box']} ({again['stateWithoutBox']})")
        wait_for_port(far.port)
        far.stop()
    no_page_errors(p, "the second upgrade")
    check(far.image() == padded(data), "the second upgrade's image is not the file's")
