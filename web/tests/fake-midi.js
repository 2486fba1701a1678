// Put in the page before its own script (page.evaluateOnNewDocument) in place of the browser's Web MIDI:
// the surface's side of the wire. Every message the page sends is recorded with its timestamp in
// window.omroWire; the tests add and remove ports and play the surface's messages through
// window.omroFakeMidi, where a port can also stand for a device that answers (addPort's second
// argument receives every message sent to it). Which of the three worlds the page sees comes from the argument:
// "ports" (a MIDI system with the ports named), "none" (a browser without Web MIDI), "denied".
(function (world, names) {
    const wire = [];
    window.omroWire = wire;
    if (world === "none") {
        delete Navigator.prototype.requestMIDIAccess;
        return;
    }
    class FakePort extends EventTarget {
        constructor(type, name) {
            super();
            this.type = type; this.name = name; this.id = type + ":" + name; this.manufacturer = "";
            this.state = "connected"; this.connection = "closed"; this.onstatechange = null; this.onmidimessage = null;
        }
        open() { this.connection = "open"; return Promise.resolve(this); }
        close() { this.connection = "closed"; return Promise.resolve(this); }
        send(data, timestamp) {
            if (this.state === "disconnected") throw new DOMException("The port is disconnected.", "InvalidStateError");
            wire.push({ port: this.name, bytes: Array.from(data), timestamp: timestamp === undefined ? performance.now() : timestamp });
        }
        clear() {}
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
            if (device) {
                const record = output.send.bind(output);
                output.send = (data, timestamp) => { record(data, timestamp); device(new Uint8Array(data)); };
            }
            inputs.set(input.id, input); outputs.set(output.id, output);
            change(output);
        },
        removePort(name) {
            for (const map of [inputs, outputs]) {
                for (const [id, port] of map) {
                    if (port.name !== name) continue;
                    port.state = "disconnected";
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
