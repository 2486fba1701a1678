// Put in the page before its own script (page.evaluateOnNewDocument) in place of the browser's Web MIDI:
// the surface's side of the wire. Every message the page sends is recorded as it is delivered in
// window.omroWire ({ port, bytes, timestamp: the stamp given, or the time of the send without one, at: when
// it was delivered }); the tests add and remove ports and play the surface's messages through
// window.omroFakeMidi, where a port can also stand for a device that answers (addPort's second argument
// receives every message delivered to it). Which of the three worlds the page sees comes from the argument:
// "ports" (a MIDI system with the ports named), "none" (a browser without Web MIDI), "denied".
//
// Delivery is as chromium's Web MIDI was seen to deliver through a real USB MIDI driver, no kinder:
// a message sent without a time stamp goes at once, after those sent before it; a stamped one goes at its
// stamp, or at once when that has passed, or up to the browser's task leeway after its stamp (16 ms,
// chromium's on Windows; 8 elsewhere), while one stamped after it goes on time (here a System Exclusive
// message goes that late, as one did after the two Note Ons stamped 2.5 and 5 ms after it); messages due
// at the same moment go in an unspecified order (here: those without a stamp first, then by stamp, equal
// stamps in reverse); and the first send to a port in a visit opens the browser's side of it late
// (portOpenMs), so that all that falls due meanwhile goes in one burst. A port that goes away drops what
// it had not delivered yet.
(function (world, names) {
    const wire = [];
    window.omroWire = wire;
    if (world === "none") {
        delete Navigator.prototype.requestMIDIAccess;
        return;
    }
    const portOpenMs = 40;
    const taskLeewayMs = 16;
    class FakePort extends EventTarget {
        constructor(type, name) {
            super();
            this.type = type; this.name = name; this.id = type + ":" + name; this.manufacturer = "";
            this.state = "connected"; this.connection = "closed"; this.onstatechange = null; this.onmidimessage = null;
            this.device = null; this.openAt = null; this.pending = []; this.sent = 0; this.timer = null;
        }
        open() { this.connection = "open"; return Promise.resolve(this); }
        close() { this.connection = "closed"; return Promise.resolve(this); }
        // Taken by the browser after the page's task, as its MIDI service takes what the page sent.
        send(data, timestamp) {
            if (this.state === "disconnected") throw new DOMException("The port is disconnected.", "InvalidStateError");
            const now = performance.now();
            if (this.openAt === null) this.openAt = now + portOpenMs;
            const stamp = timestamp > 0 ? timestamp : null;
            // One that is late goes with the next burst; one on time at its stamp, or when the port opens.
            const late = stamp === null || stamp <= now;
            const leeway = data[0] === 0xf0 ? taskLeewayMs : 0;
            this.pending.push({ bytes: Array.from(data), stamp, timestamp: stamp ?? now, at: late ? null : Math.max(stamp + leeway, this.openAt), order: this.sent++ });
            this.schedule();
        }
        clear() { this.pending = []; }
        schedule() {
            if (this.timer !== null || !this.pending.length) return;
            const next = Math.min(...this.pending.map((m) => m.at ?? this.openAt));
            this.timer = setTimeout(() => this.deliverDue(), Math.max(0, next - performance.now()));
        }
        deliverDue() {
            this.timer = null;
            const now = Math.max(performance.now(), this.openAt);
            for (const m of this.pending) if (m.at === null) m.at = now;
            const due = this.pending.filter((m) => m.at <= now);
            this.pending = this.pending.filter((m) => m.at > now);
            const unstamped = (m) => (m.stamp === null ? 0 : 1);
            due.sort((a, b) => a.at - b.at || unstamped(a) - unstamped(b)
                               || (a.stamp === null ? a.order - b.order : a.stamp - b.stamp || b.order - a.order));
            for (const m of due) {
                wire.push({ port: this.name, bytes: m.bytes, timestamp: m.timestamp, at: m.at });
                if (this.device) this.device(new Uint8Array(m.bytes));
            }
            this.schedule();
        }
        goAway() {
            clearTimeout(this.timer);
            this.timer = null;
            this.pending = [];
            this.state = "disconnected";
        }
    }
    const inputs = new Map(), outputs = new Map();
    const access = new EventTarget();
    Object.assign(access, { inputs, outputs, sysexEnabled: true, onstatechange: null });
    const change = (port) => {
        const event = new Event("statechange");
        event.port = port;
        port.dispatchEvent(event);
        access.dispatchEvent(event);
    };
    const fake = {
        addPort(name, device) {
            const input = new FakePort("input", name), output = new FakePort("output", name);
            output.device = device ?? null;
            inputs.set(input.id, input); outputs.set(output.id, output);
            change(output);
        },
        removePort(name) {
            for (const map of [inputs, outputs]) {
                for (const [id, port] of map) {
                    if (port.name !== name) continue;
                    port.goAway();
                    map.delete(id);
                    change(port);
                }
            }
        },
        play(name, bytes) {
            for (const port of inputs.values()) {
                if (port.name !== name) continue;
                const event = new Event("midimessage");
                event.data = new Uint8Array(bytes);
                port.dispatchEvent(event);
                if (typeof port.onmidimessage === "function") port.onmidimessage(event);
            }
        },
    };
    window.omroFakeMidi = fake;
    for (const name of names) fake.addPort(name);
    Object.defineProperty(Navigator.prototype, "requestMIDIAccess", {
        configurable: true,
        value: function requestMIDIAccess(options) {
            if (world === "denied") return Promise.reject(new DOMException("Permission denied.", "NotAllowedError"));
            access.sysexEnabled = !!(options && options.sysex);
            return Promise.resolve(access);
        },
    });
})
