"""The rig's cases for the Windows programs under Wine: omro-cli.exe and omro.exe reach the far side through
Wine's WinMM and its ALSA driver (winealsa) on the ports the kernel's USB MIDI driver made, with the checks
of the Linux cases. The prefix is the host's (tests/usb/prepare-wine.sh), written only through the overlay.

Two things of Wine's shape these cases, both seen here with programs of no code of ours:
- Wine's WinMM lists a process's MIDI devices once, when it first uses them (winealsa reads the ALSA
  sequencer's ports once): a device that arrives later, such as the surface back as its upgrade port, is not
  seen by a program already running, and the port that went away is still listed and still opens
  (wine_winmm_lists_a_processs_devices_once shows it). An upgrade through the re-enumeration therefore
  takes two runs: of omro-cli.exe, the request in the first, which gives up waiting for the upgrade port,
  and the upload in a second, on the upgrade port; of omro.exe, Erase in the first, whose Activate cannot
  offer the upgrade port, and the wizard's steps on the upgrade port, with T, in the second.
- Wine's process exit races with winealsa's notify thread ("winealsa_midi_notify"), which the driver wakes
  as it is unloaded at exit: that thread returns from Wine's system call dispatcher onto a null stack and
  the process dies of SIGSEGV after its work is done. A twenty-line program that only lists the MIDI devices
  does the same; ended with TerminateProcess, which unloads no driver, it never did. Such an end is told
  apart from a fault of ours by its core (the thread and the place of the fault) and by what the program
  said: a fault in a program's own code is an exception under Wine, whose debugger says "Unhandled
  exception" on stderr, and the process ends with the exception's code or not in its time. Any other end
  than the expected status or that death fails the case; the figures count the ends of each kind."""

import collections, os, resource, shutil, statistics, struct, subprocess, time

import rig
from rig import (SCRATCH, UPGRADE_PRODUCT, X, XS, figures, log, Failure, check, now_us, cli, FarSide, received,
                 dump, case, check_transfer, write_image, padded, check_upgraded)

WINE = shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = os.path.join(os.path.dirname(os.path.realpath(WINE)), "wineserver")
CORES = os.path.join(SCRATCH, "cores")
NOTIFY_THREAD = "winealsa_midi_n"    # the thread's name as the kernel keeps it (15 characters)
UPGRADE_PORT = UPGRADE_PRODUCT + " MIDI 1"
ends = collections.Counter()


def winpath(path):
    return "Z:" + path.replace("/", "\\")


def exe(name):
    return os.path.join(rig.args.root, "build-windows", name)


def prepare():
    """Wine's environment, and a core for every process that dies of a signal (its notes only)."""
    prefix = os.path.join(rig.args.root, "build-usb/wine-prefix")
    check(os.path.isfile(os.path.join(prefix, "system.reg")), f"no Wine prefix in {prefix} (tests/usb/prepare-wine.sh)")
    os.environ.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    os.makedirs(CORES, exist_ok=True)
    with open("/proc/sys/kernel/core_pattern", "w") as f:
        f.write(os.path.join(CORES, "core.%e.%p"))
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    with open("/proc/self/coredump_filter", "w") as f:
        f.write("0")


def faulting_address_and_file(core):
    """The instruction pointer of the thread that took the fatal signal (the first NT_PRSTATUS note) and
    the file mapped there (NT_FILE), from an ELF core."""
    data = open(core, "rb").read()
    phoff, phentsize, phnum = struct.unpack_from("<Q", data, 0x20)[0], *struct.unpack_from("<HH", data, 0x36)
    rip, files = None, []
    for i in range(phnum):
        kind, _, offset, _, _, size = struct.unpack_from("<IIQQQQ", data, phoff + i * phentsize)[:6]
        if kind != 4:  # PT_NOTE
            continue
        at, end = offset, offset + size
        while at < end:
            namesz, descsz, ntype = struct.unpack_from("<III", data, at)
            desc = at + 12 + ((namesz + 3) & ~3)
            if ntype == 1 and rip is None:  # NT_PRSTATUS: pr_reg at 112, rip the 17th register
                rip = struct.unpack_from("<Q", data, desc + 112 + 16 * 8)[0]
            elif ntype == 0x46494C45:  # NT_FILE
                count, _ = struct.unpack_from("<QQ", data, desc)
                ranges = [struct.unpack_from("<QQQ", data, desc + 16 + 24 * k) for k in range(count)]
                names = data[desc + 16 + 24 * count:desc + descsz].split(b"\0")
                files = [(s, e, n.decode(errors="replace")) for (s, e, _), n in zip(ranges, names)]
            at = desc + ((descsz + 3) & ~3)
    mapped = next((n for s, e, n in files if rip is not None and s <= rip < e), "?")
    return rip, mapped


def collect_cores():
    """The cores left since the last look, moved out of the way of the next."""
    cores = sorted(os.listdir(CORES))
    for c in cores:
        shutil.move(os.path.join(CORES, c), os.path.join(SCRATCH, c))
    return cores


def judge_end(label, status, stderr, expected=(0,), cores=None):
    """An expected exit status, or Wine's notify thread's death at exit (see above), and no exception
    that Wine caught; anything else is a failure. CORES: the process's cores, when not the ones left
    since the last look."""
    check("Unhandled exception" not in stderr and "Unhandled page fault" not in stderr,
          f"{label}: Wine caught an exception: {stderr.strip()[-600:]!r}")
    if cores is None:
        cores = collect_cores()
    if status in expected and not cores:
        ends[f"exit status {status}"] += 1
        return
    if status == -11 and len(cores) == 1 and cores[0].split(".")[1] == NOTIFY_THREAD:
        rip, mapped = faulting_address_and_file(os.path.join(SCRATCH, cores[0]))
        if mapped.endswith("/x86_64-unix/ntdll.so"):
            ends[f"SIGSEGV in Wine's {NOTIFY_THREAD}... thread, in ntdll.so"] += 1
            return
        raise Failure(f"{label}: SIGSEGV in {NOTIFY_THREAD} at {rip:#x} in {mapped}")
    raise Failure(f"{label} ended with status {status}" + (f", cores {cores}" if cores else ""))


class Wine:
    """A wineserver and Wine's services kept up for the case's runs (a Windows program's start under
    emulation takes about 7 s from nothing, 1.5 s beside a running server); ended with the case, so that
    the next one starts afresh (the editor's needs the display it is given)."""

    def __init__(self, case, services=True):
        self.case = case
        # Without services, for the editor: Wine's desktop process takes the display of the program that
        # starts it, and a program without one would leave the editor none.
        self.services = services

    def __enter__(self):
        prepare()
        ends.clear()
        self.processes = []
        if self.services:
            self.processes.append(subprocess.Popen([WINESERVER, "-p", "-f"]))
            self.processes.append(subprocess.Popen([WINE, "cmd"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                                   stderr=subprocess.DEVNULL))
        return self

    def __exit__(self, *exc):
        if self.services:
            self.processes[1].stdin.close()
        subprocess.run([WINESERVER, "-k"])
        for p in self.processes:
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                p.kill()
        resource.setrlimit(resource.RLIMIT_CORE, (0, resource.RLIM_INFINITY))
        if ends:
            figures.append(f"ends of the Windows programs in {self.case}: " + "; ".join(f"{k}: {v}" for k, v in sorted(ends.items())))


def cli_exe(*words, timeout=120, expect=(0,)):
    """omro-cli.exe with the words (paths given as Windows paths), its end judged as above (EXPECT: the
    exit statuses it may end with by itself); its stdout, stderr and seconds."""
    status, out, err, seconds = rig.run([WINE, exe("omro-cli.exe")] + [winpath(w) if w.startswith("/") else w for w in words],
                                        timeout=timeout)
    out, err = out.replace("\r\n", "\n"), err.replace("\r\n", "\n")
    judge_end("omro-cli.exe " + words[0], status, err, expect)
    return out, err, seconds


def without_artefact(ports):
    # The gadget's own card's port (f_midi, "f_midi - f_midi" through Wine) and the far side's own
    # ("omro-usb-surface - far side", which Wine lists though it takes no subscription) exist only in the rig.
    return [p for p in ports if not p.startswith("f_midi") and not p.startswith("omro-usb-surface")]


def winmm_lists(probe):
    """One list of the probe (winmm/midi-device-lists.c): {"out": [names], "in": [names], "open": {name: result}}."""
    probe.stdin.write("list\n")
    probe.stdin.flush()
    lists = {"out": [], "in": [], "open": {}}
    for line in probe.stdout:
        line = line.rstrip("\r\n")
        if line == "end":
            return lists
        kind, rest = line.split(" ", 1)
        name, opened = rest.rsplit(" (open ", 1)
        lists[kind].append(name)
        lists["open"][f"{kind} {name}"] = int(opened.rstrip(")"))
    raise Failure(f"the WinMM probe ended without a list")


@case
def wine_winmm_lists_a_processs_devices_once():
    # What the two-run upgrades below rest on, seen with a program of no code of ours: the surface goes
    # and comes back as its upgrade port while one process lists WinMM's devices before and after, and
    # a new process lists them after.
    def start():
        return subprocess.Popen([WINE, exe("midi-device-lists.exe")], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def end(probe, label):
        probe.stdin.close()
        try:
            probe.wait(timeout=60)
        except subprocess.TimeoutExpired:
            probe.kill()
            raise Failure(f"{label} did not end")
        judge_end(label, probe.returncode, probe.stderr.read())

    with Wine("the WinMM device lists"), FarSide(X) as far:
        running = start()
        before = winmm_lists(running)
        check(far.port in before["out"] and far.port in before["in"], f"WinMM lists {before} before")
        far.command("unplug")
        rig.wait_for_port(far.port, present=False)
        far.command("in-upgrade-mode")
        far.command("plug")
        rig.wait_for_port(UPGRADE_PORT)
        time.sleep(2)
        again = winmm_lists(running)
        fresh = start()
        new = winmm_lists(fresh)
        end(running, "the running probe")
        end(fresh, "the new probe")
        far.stop()
    check(UPGRADE_PORT in new["out"] and UPGRADE_PORT in new["in"] and far.port not in new["out"],
          f"a new process lists {new['out']} / {new['in']} after the device came back as \"{UPGRADE_PORT}\"")
    # Should Wine's WinMM ever follow the device, the editor's wizard can upgrade in one run: this says so.
    check(again["out"] == before["out"] and again["in"] == before["in"],
          f"the running process's list changed from {before['out']} to {again['out']}: WinMM follows the device now")
    figures.append(f"WinMM's lists in one process, before and after the surface came back as \"{UPGRADE_PORT}\": outputs "
                   f"{before['out']}; opening them after: " + ", ".join(f"{k}: {v}" for k, v in again["open"].items())
                   + f"; a new process: outputs {new['out']}")


@case
def wine_cli_ports_identify_and_sends():
    import json
    with Wine("the ports, identify and sends"), FarSide(X, gadget=0) as x, FarSide(XS, gadget=1) as xs:
        out, _, _ = cli_exe("ports", "--json")
        windows = json.loads(out)
        linux_outputs, linux_inputs = rig.port_names()
        for far in (x, xs):
            check(far.port in windows["outputs"] and far.port in windows["inputs"], f"\"{far.port}\" is not listed: {windows}")
        check(without_artefact(windows["outputs"]) == without_artefact(linux_outputs)
              and without_artefact(windows["inputs"]) == without_artefact(linux_inputs),
              f"WinMM lists {windows}, ALSA {linux_outputs} / {linux_inputs}")

        out, _, _ = cli_exe("identify", "--json", x.port, xs.port)
        codes = [(i["code"], i["identified"]) for i in json.loads(out)]
        check(codes == [(94, True), (130, True)], f"identify named \"{x.port}\" and \"{xs.port}\" {codes}")

        edited = os.path.join(SCRATCH, "wine-edited.omro")
        check(cli("new", "--mode", "user-defined", "--force", edited)[0] == 0, "omro-cli new failed")
        check(cli("set", edited, "1", "--type", "cc", "--chan", "3", "--value", "77")[0] == 0, "omro-cli set failed")
        check(cli("set", edited, "70", "--type", "note", "--chan", "16", "--value", "5")[0] == 0, "omro-cli set failed")

        sends = [(x, "edited", [edited]), (x, "mackie", ["--mode", "mackie"]), (xs, "edited", [edited]), (x, "edited again", [edited])]
        windows = {x: [], xs: []}
        for far, label, words in sends:
            expected = dump(*words, "--product", "94" if far is x else "130")
            start = now_us()
            out, _, seconds = cli_exe("send", "--port", far.port, *words)
            check(out.strip() == "Done!", f"send of {label} printed {out!r}")
            windows[far].append((label, expected, start))
            time.sleep(0.3)
        events = {far: far.stop() for far in (x, xs)}

    for far in (x, xs):
        problems = [e[2] for e in events[far] if e[0] in ("problem", "stray")]
        check(not problems, f"the simulated {far.product} found problems: {problems[:5]}")
        transfers = [e[2] for e in events[far] if e[0] == "transfer"]
        check(len(transfers) == len(windows[far]) and all("good=1" in t for t in transfers), f"transfers the {far.product} decoded: {transfers}")
        for i, (label, expected, start) in enumerate(windows[far]):
            end = windows[far][i + 1][2] if i + 1 < len(windows[far]) else None
            check_transfer(f"{far.product} {label}", received(events[far], start, end), expected, f"omro-cli.exe {far.product} {label}")


@case
def wine_cli_upgrade_through_the_re_enumeration():
    image, data = write_image("zentrola_pro_x_wine.bin", 20000, 8)
    with Wine("the upgrade"), FarSide(X) as far:
        # The request goes out through WinMM and the device comes back as its upgrade port, which this
        # run of omro-cli.exe cannot see (Wine's WinMM keeps the list it made at the start); a WinMM that
        # follows the device, as Windows' does, completes the upgrade in this run.
        out, err, seconds = cli_exe("upgrade", "--port", far.port, "--file", image, "--yes", timeout=180, expect=(0, 1))
        if "Your firmware has been upgraded!" not in out:
            check("did not show up in firmware upgrade mode" in err, f"the first run said {out.strip()!r} {err.strip()!r}")
            rig.wait_for_port(UPGRADE_PORT)
            # A new run sees the upgrade port and uploads there, as the product it is.
            out, err, seconds = cli_exe("upgrade", "--port", UPGRADE_PORT, "--product", "X", "--file", image, "--yes", timeout=180)
            check("Your firmware has been upgraded!" in out, f"the upload on {UPGRADE_PORT} said {out.strip()!r} {err.strip()!r}")
        rig.wait_for_port(far.port)
        events = far.stop()
    check_upgraded(far, events, data, "x through WinMM")
    # WinMM takes the frames one short message at a time: how they arrive, against Linux's bursts.
    upload_start = rig.event_time(events, "plugged", UPGRADE_PRODUCT)
    frames = [t for t, h in received(events, upload_start) if h.startswith("9F")]
    gaps = [(b - a) / 1000.0 for a, b in zip(frames, frames[1:])]
    figures.append(f"upgrade x through WinMM: the upload's run of omro-cli.exe took {seconds:.1f} s; {len(frames)} frames, "
                   f"gaps between frames median {statistics.median(gaps):.3f} ms, {sum(g < 0.1 for g in gaps)} under 0.1 ms, "
                   f"{(frames[-1] - frames[0]) / 1000.0 / ((len(data) + 511) // 512):.0f} ms a block")


@case
def wine_cli_two_devices_in_upgrade_mode_are_refused():
    # WinMM gives both the same name and JUCE tells the second apart ("... MIDI 1-2"); either would take
    # the image whatever product it is.
    import json
    image, _ = write_image("zentrola_pro_x_wine_two.bin", 1024, 9)
    with Wine("the two devices in upgrade mode"), \
         FarSide(X, gadget=0, commands=["in-upgrade-mode"], wait_for_port_name=False) as a, \
         FarSide(XS, gadget=1, commands=["in-upgrade-mode"], wait_for_port_name=False) as b:
        end = time.monotonic() + 20
        while rig.port_names()[0].count(UPGRADE_PORT) < 2:
            check(time.monotonic() < end, f"two \"{UPGRADE_PORT}\" ports were not listed after 20 s")
            time.sleep(0.3)
        out, _, _ = cli_exe("ports", "--json")
        outputs = [p for p in json.loads(out)["outputs"] if UPGRADE_PRODUCT in p]
        check(len(outputs) == 2 and outputs[0] == UPGRADE_PORT, f"WinMM lists the upgrade ports as {outputs}")
        figures.append(f"two devices in upgrade mode through WinMM: listed as {outputs}")
        for port in outputs:
            _, err, _ = cli_exe("upgrade", "--port", port, "--product", "X", "--file", image, "--yes", expect=(1,))
            check("More than one device is in firmware upgrade mode" in err, f"upgrade on {port}: {err.strip()!r}")
        for far in (a, b):
            check(not received(far.stop()), f"the {far.product} in upgrade mode was sent something")


def editor_command():
    """omro.exe under Wine as one command, for the editor's flows (AppSession starts OMRO_APP)."""
    path = os.path.join(SCRATCH, "omro-under-wine")
    with open(path, "w") as f:
        f.write(f"#!/bin/sh\nexec {WINE} {exe('omro_app_artefacts/Release/omro.exe')} \"$@\"\n")
    os.chmod(path, 0o755)
    return path


@case
def wine_editor_connect_send_data_and_touch():
    # The editor's own flow (omro-usb-editor-tests, run by cases.py's editor_flows, the guest's entry),
    # with omro.exe as the program it starts; the editor's end is judged here, as omro-cli.exe's is.
    import __main__
    status_file = os.path.join(SCRATCH, "wine-editor-exit")
    with Wine("the editor's flows", services=False), FarSide(X) as far:
        __main__.editor_flows(far, "connectSendDataAndTouchThroughTheSystemsMidiDriver", 94,
                              app=editor_command(), env={"OMRO_USB_EXIT_STATUS": status_file})
        judge_editor_ends(status_file)


def judge_editor_ends(status_file):
    # One line for each run of the editor; AppSession gives a death by signal as 128 + the signal.
    statuses = [int(line) for line in open(status_file).read().split()]
    stderr = open(status_file + ".stderr", errors="replace").read()
    check(statuses, "the editor's flows left no exit status")
    statuses = [-11 if status == 128 + 11 else status for status in statuses]
    cores = collect_cores()
    check(len(cores) <= statuses.count(-11), f"omro.exe's runs ended {statuses}, with the cores {cores}")
    for n, status in enumerate(statuses):
        judge_end(f"omro.exe (run {n + 1})", status, stderr, cores=[cores.pop(0)] if status == -11 and cores else [])


@case
def wine_editor_wizard_upgrade_in_two_runs():
    # The wizard's whole upgrade through WinMM, in the two runs of omro.exe it takes (see above):
    # Connect and Erase in the first, whose Activate cannot offer the upgrade port; with T in the
    # second, Connect on the upgrade port as the launcher's product, Activate, Load File and Upgrade.
    import __main__
    image, data = write_image("zentrola_pro_x_wine_editor.bin", 3000, 10)
    status_file = os.path.join(SCRATCH, "wine-wizard-exit")
    with Wine("the wizard's upgrade", services=False), FarSide(X) as far:
        __main__.editor_flows(far, "theWizardsUpgradeInTwoRunsForAPortListMadeOnce", 94, winpath(image),
                              app=editor_command(), env={"OMRO_USB_EXIT_STATUS": status_file})
        events = far.stop()
        # Counted in the case's figures of the ends, which the end of the Wine block writes.
        judge_editor_ends(status_file)
    check_upgraded(far, events, data, "x through the wizard under Wine")
