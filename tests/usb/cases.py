#!/usr/bin/env python3
"""The rig's cases for the Linux programs, run in the guest (guest.sh): each plugs in one or two gadgets
with omro-usb-surface behind them, runs the freshly built omro-cli (or the editor) against the ports the
kernel's USB MIDI driver made, and checks what the far side received."""

import json, os, subprocess, time

import rig
from rig import (SCRATCH, UPGRADE_PRODUCT, X, XS, MODES, figures, log, Failure, check, now_us, cli, port_names,
                 wait_for_port, FarSide, received, dump, gap_figures, case, first_difference, check_transfer, write_image,
                 padded, event_time, check_upgraded)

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
        check_transfer(label, received(events, start, end), expected, f"{prefix} {label}")


@case
def x_ports_identify_and_sends():
    sends_for(X, 94, "x")


@case
def xs_ports_identify_and_sends():
    sends_for(XS, 130, "xs")

def upgrade(far, image, timeout=120):
    return cli("upgrade", "--port", far.port, "--file", image, "--yes", timeout=timeout)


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


def editor_flows(far, test, code, image="", app=None, env=None):
    """Runs one test of omro-usb-editor-tests under an X server of its own against the far side, with the
    Linux editor or APP (a command) and ENV added; the first messages the far side received after its
    start, checked against dump's."""
    midi_log = os.path.join(SCRATCH, f"editor-midi-{FarSide.count}.log")
    env = dict(os.environ, OMRO_APP=app or rig.args.editor, OMRO_CLI=rig.args.cli, OMRO_USB_PORT=far.port, OMRO_USB_PRODUCT=str(code),
               OMRO_USB_COMMANDS=far.fifo, OMRO_USB_IMAGE=image, OMRO_USB_LOG=midi_log, **(env or {}))
    command = [os.path.join(rig.args.root, "tests/support/with-display.sh"), rig.args.editor_tests, f"--gtest_filter=UsbEditor.{test}"]
    log("run: " + " ".join(command))
    start = now_us()
    try:
        p = subprocess.run(command, capture_output=True, text=True, timeout=600, env=env, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise Failure("the editor's flows did not end within 600 s")
    with open(os.path.join(rig.args.results, f"editor-{test}.log"), "w") as f:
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


if __name__ == "__main__":
    import wine_cases  # noqa: F401 (their cases register themselves, after these)
    import web_cases  # noqa: F401
    rig.main()
