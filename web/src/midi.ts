// Web MIDI for the page: access with System Exclusive, the ports, and sending a transfer on its schedule.
// Which ports name the surface, which model a port names and what is sent with which pauses are the core's.
import type { TransferMessage } from "../omro-core.js";

export type MidiFailure = "no-web-midi" | "denied" | "unavailable";

export const midiFailureText: Record<MidiFailure, string> = {
    "no-web-midi": "This browser has no Web MIDI: open the page in Chrome, Edge or Opera (or Firefox with its Web MIDI add-on) to connect the surface. Editing and files work here all the same.",
    denied: "The browser was not allowed to use MIDI with System Exclusive: allow MIDI for this site (the lock or site settings beside the address), then click Connect again.",
    unavailable: "The browser could not open its MIDI system: check that the surface is plugged in and that no other program holds it, then click Connect again.",
};

export async function requestAccess(): Promise<MIDIAccess | MidiFailure> {
    if (typeof navigator.requestMIDIAccess !== "function") return "no-web-midi";
    try {
        return await navigator.requestMIDIAccess({ sysex: true });
    } catch (error) {
        const name = error instanceof DOMException ? error.name : "";
        return name === "NotAllowedError" || name === "SecurityError" ? "denied" : "unavailable";
    }
}

export function outputNamed(access: MIDIAccess, name: string): MIDIOutput | null {
    for (const output of access.outputs.values()) if (output.name === name && output.state !== "disconnected") return output;
    return null;
}

export function inputNamed(access: MIDIAccess, name: string): MIDIInput | null {
    for (const input of access.inputs.values()) if (input.name === name && input.state !== "disconnected") return input;
    return null;
}

export function portNames(access: MIDIAccess): string[] {
    const names = new Set<string>();
    for (const output of access.outputs.values()) if (output.state !== "disconnected" && output.name) names.add(output.name);
    return [...names];
}

// How the page stamps a transfer for the browser, which holds the pauses (page timers are clamped to 4 ms
// and more, to a second and more in a background tab). A browser keeps messages in their order only
// when every one is stamped after the one before, by more than the browser may run one late, and still
// ahead when the browser takes it: chromium swapped messages of equal stamps, sent those whose stamp had
// passed at once, before earlier ones still held, and runs each stamped send as a delayed task that may go
// up to its task leeway late (8 ms; 16 on Windows) while the next goes on time: through a real USB MIDI
// driver a System Exclusive message arrived after the two Note Ons stamped 2.5 and 5 ms after it. The
// first message goes far enough ahead that a browser which opens its side of the port on the first send,
// as chromium does (some 100 ms late on a slow machine), is ready before it; each next one the core's
// pause plus that leeway and a margin after the one before, so that one sent late still goes before the
// next and at least its pause before it. A transfer takes some 5 s instead of the desktop's 0.6 s: the
// order is what the surface needs.
const scheduleLeadMs = 500;
const browserLeewayMs = 16;
const marginMs = 0.5;

function stampSpacing(pauseAfterMs: number): number {
    return pauseAfterMs + browserLeewayMs + marginMs;
}

// Hands the whole transfer to the browser at once, each message stamped with the performance.now() time
// it is to go at. Resolves when the last message's time has passed; rejects when the port goes away
// before that.
export async function sendScheduled(output: MIDIOutput, messages: TransferMessage[]): Promise<void> {
    // Opened first, so that no send is held back while the browser opens the port for it.
    await output.open();
    return new Promise((resolve, reject) => {
        let vanished = output.state === "disconnected";
        const watch = () => { if (output.state === "disconnected") vanished = true; };
        output.addEventListener("statechange", watch);
        const done = (failure?: unknown) => {
            output.removeEventListener("statechange", watch);
            if (failure !== undefined || vanished) reject(failure ?? new Error("disconnected"));
            else resolve();
        };
        let at = performance.now() + scheduleLeadMs;
        try {
            for (const message of messages) {
                output.send(message.bytes, at);
                at += stampSpacing(message.pauseAfterMs);
            }
        } catch (error) {
            done(error);
            return;
        }
        setTimeout(() => done(), Math.max(0, at - performance.now()) + 5);
    });
}
