// Omro's core for the page: the editor's model, the mapping transfer, product identification and the
// firmware upload, compiled from the desktop's own C++ (build-web/site/omro-core.js + omro-core.wasm, built
// by scripts/build-web.sh). The page decides nothing the model decides: every rule, caption, message and
// wait below comes from the C++.
//
// Failures. An operation that can be refused returns { ok: false, error } with the desktop's own sentence
// (a load's refusal carries the model's text and the reason, as omro-cli prints them); nothing here throws
// for a refusal. Only a call while an upload is running throws (an Error "the firmware upload is running"),
// since the module cannot be entered then (see upload below).
//
// The upload: Asyncify, not a loop the page steps. The desktop's MidiInputHandler runs unchanged, its
// waits polling with emscripten_sleep, which returns to the page's event loop; Web MIDI's answers arrive
// there, and since the module cannot be entered while suspended, receive() only queues them in
// JavaScript, and each poll drains the queue into the handler. A stepped loop would have needed the
// protocol rewritten as a state machine beside the desktop's, which is the copy this module avoids.
//
// One model per module: like the desktop, the core holds one document (four mode maps, each with its own
// undo history). Create one module per page.

export type ModeKey = "mackie" | "logic" | "pro-tools" | "user-defined";
export type ProductKey = "X" | "XS";
export type ControlKindName = "button" | "knob" | "jog wheel" | "fader" | "master fader";

export interface Refusal { ok: false; error: string; }
export type Outcome<T = {}> = ({ ok: true } & T) | Refusal;

export interface ModeInfo { key: ModeKey; name: string; }                 // name: "MCP", "Logic", "HUI", "User Defined (MCP)"
export interface ProductInfo { key: ProductKey; code: number; name: string; }

export interface DocumentState {
    mode: ModeKey;
    modeName: string;
    product: ProductKey;
    changed: boolean;        // the current mode's map differs from its last load or save
    canUndo: boolean;
    canRedo: boolean;
}

export interface Control {
    id: number;              // 1-114
    kind: ControlKindName;
    name: string;            // on the surface: "REC 1"
    editable: boolean;       // the editor lets the user change it (User Defined only, never a locked control)
    hasTypeAndChannel: boolean;   // false in HUI
    type: number;            // status nibble: 9 note, 11 cc, 12 program, 14 pitch (0: none)
    typeName: string;
    channel: number;         // 1-16
    value: number;
    caption: string;         // what the button shows: "C#2", " C2" (notes padded), "CC16", "PB.1", "(nil)"
    hover: string;           // its tooltip: "REC 1: Note C(-1), channel 1"
}

// What the editor's boxes offer for a control in the current mode, the values labelled for the type.
export interface ControlChoices {
    types: { type: number; name: string; label: string }[];   // name: the file's word ("cc"); label: the box's ("CC")
    channels: number[];
    values: { value: number; label: string }[];
}

export interface ControlChange { type?: number; channel?: number; value?: number; }

export interface Box { x: number; y: number; width: number; height: number; }
export interface ControlPlace {
    id: number;
    kind: ControlKindName;
    section: "mixer" | "control";
    models: "X" | "X and XS";          // which pictures show it
    bounds: Box;                       // relative to the section's top left
    caption: null | { bounds: Box; text: string | null };   // text null: shows the control's caption
}
export interface SurfaceGeometry {
    sections: { mixer: Box; control: Box };    // the control section is drawn on the X only
    places: ControlPlace[];                    // in id order
}

export interface SharedMessage {
    message: { type: number; channel: number; value: number };
    description: string;                       // "CC 7, channel 5"
    ids: number[];
}

// One row of the list of the controls: what the control sends as its tooltip names it, without the channel
// ("Note C(-1)", "CC 7", "Pitch bend"; in HUI the function, "" for a control with none), the channel apart
// (null in HUI), and the names of the other controls that send the same message.
export interface ControlListRow {
    id: number;
    name: string;
    message: string;
    channel: number | null;
    sharedWith: string[];
}

export interface TransferMessage {
    bytes: Uint8Array;
    pauseAfterMs: number;                      // 2 for a paced message, 0 for one sent at once
}

export interface Identity { code: number; name: string; identified: boolean; }

// What the firmware wizard says: the desktop's own texts (a box's title and text, each step's button and
// instruction).
export interface WizardTexts {
    title: string;                      // "Firmware Upgrade", also the status line after an upload
    startWarningTitle: string;
    startWarning: string;
    progressHeading: string;            // the status line before a run: "Upgrade Progress"
    noteLabel: string;                  // "Note:"
    note: string;                       // the note under the steps
    deviceChooserTitle: string;
    alreadyInUpgradeMode: string;       // Connect on the upgrade port
    notUpgradable: string;              // Connect on a port that is no product of the range
    wrongUpgradePortTitle: string;
    wrongUpgradePort: string;           // Activate on another port than the upgrade port
    portsNotOpenTitle: string;
    portsNotOpen: string;               // followed by the port's name
    releaseChooserTitle: string;
    localFileChoice: string;            // the release chooser's last entry
    serverFailureAdvice: string;        // follows the server's refusal, before the file chooser
    noMatchingFirmware: string;         // the refusal that means the local file is the way, said by no box
    downloadFailedTitle: string;
    downloadFailed: string;
    imageRefusedTitle: string;
    downloadedImageName: string;        // the image's name in a refusal when its address ends in none
    uploadSucceededTitle: string;
    uploadSucceeded: string;
    uploadFailedTitle: string;
    portGoneAdvice: string;             // follows a failed upload's text when its port went away (portGone)
    steps: { name: string; text: string }[];   // Connect, Erase, Activate, Select Version, Upgrade
}

// What the wizard's Connect makes of the chosen port. "unnamed-device": a port that names no product
// ("USB Audio Device", as the wizard's note advises): ask question (OK / Cancel) and take it as product
// only on OK, else say notUpgradable. "in-upgrade-mode" and "not-upgradable": say that text; no product.
export interface ConnectChoice {
    kind: "identified" | "unnamed-device" | "in-upgrade-mode" | "not-upgradable";
    product: number;                    // the product code it is taken as (2000: none)
    productName: string;
    question?: string;
}

export interface UploadOptions {
    product: ProductKey | number;              // the product the image is for (its code, or X / XS)
    portName: string;                          // the upgrade-mode port, input and output (isUpgradePortName)
    fileName: string;
    image: Uint8Array;
    // Called by the module for every message of the upload and of the reset after it, when it is to go:
    // the module has waited out the protocol's pauses before the call. Send it at once, without a time
    // stamp (MIDIOutput.send(bytes)): the module sends in bursts, and stamps of a burst are equal or
    // already past, which a browser may deliver out of order. timestamp is the performance.now() time of
    // the call, for a log. When it throws (the port is gone) the message is lost, as on a cable pulled
    // out, and the port counts as gone. Must not call into the module.
    send(bytes: Uint8Array, timestamp: number): void;
    // Whether the upgrade port is still there, input and output (asked at every poll of the waits that
    // watch it); none: only a send that throws tells.
    isConnected?(): boolean;
    onProgress?(value: number, total: number): void;    // must not call into the module
    onStatus?(text: string): void;                      // "Connecting...", "Erasing...", ...
    pollMilliseconds?: number;                 // the product's 33 unless a test shortens the waits
}

export interface OmroCore {
    readonly modes: ModeInfo[];                // in the order of the editor's mode box
    readonly products: ProductInfo[];          // X, XS
    // The maker's lines of the about box as the build was configured: the copyright line, the web site and
    // its address.
    readonly about: { copyright: string; website: string; websiteUrl: string };
    readonly wizardTexts: WizardTexts;

    // The document.
    state(): DocumentState;
    setMode(mode: ModeKey): Outcome;           // as the editor's mode box: each mode keeps its own map
    setProduct(product: ProductKey): Outcome;
    resetMap(): void;                          // the current mode's factory map, one undoable step
    // As Load File (one undoable step); a refusal reads "name.omro: reason (Could not load mapping data)",
    // omro-cli's sentence without its "omro-cli: " (nothing is loaded then).
    load(bytes: Uint8Array, fileName?: string): Outcome<{ mode: ModeKey }>;
    // The mode whose map a load of these bytes would replace (the file's own, not the one shown), for the
    // question before the load; a refusal when the bytes would not load at all.
    fileMode(bytes: Uint8Array, fileName?: string): Outcome<{ mode: ModeKey; modeName: string }>;
    save(): Outcome<{ bytes: Uint8Array }>;    // the bytes the desktop writes for the current map
    // Every mode's undo history forgotten, every map taken as unchanged: for maps restored from an earlier
    // visit, which must not undo back to the factory maps.
    forgetHistory(): void;
    undo(): boolean;                           // false: nothing to undo in the current mode
    redo(): boolean;

    // The controls of the current map.
    controls(): Control[];                     // all 114, in id order
    control(id: number): Control | null;
    choices(id: number): ControlChoices | null;
    // Refused unless the editor's boxes offer it; one call is one undoable step, whatever fields it gives.
    setControl(id: number, change: ControlChange): Outcome<{ control: Control }>;
    sharedMessages(): SharedMessage[];         // for the current product
    // Touch-to-find: the controls that send what the surface sent (a MIDI message from its input) and that
    // the current product's picture shows, in id order; the first is the one the touch selects. Empty for
    // a message no control sends, or one that is no touch (a release, a clock).
    touchedControls(bytes: Uint8Array): number[];
    geometry(): SurfaceGeometry;
    controlList(): ControlListRow[];           // the current product's controls, in id order

    // The mapping transfer of the current map to the current product, as the desktop's Send Data.
    transfer(): Outcome<{ messages: TransferMessage[] }>;

    // Products and ports.
    identifyProduct(portName: string): Identity;
    surfaceModelOfPort(portName: string): ProductKey | null;
    checkPortFitsSurfaceModel(portName: string): Outcome;   // for the current product
    isUpgradePortName(portName: string): boolean;
    // Connect's port in a wizard opened for product (the model shown).
    connectChoice(portName: string, product: ProductKey | number): ConnectChoice;

    // Firmware.
    checkFirmwareImage(product: ProductKey | number, fileName: string, image: Uint8Array): Outcome;
    // The firmware server's catalogue: where to fetch it, and its answer read as the desktop reads it
    // (answer null: none came, the server unreachable or refusing the page's origin). A refusal carries
    // the desktop's sentence; "No firmware matches in the server, please try again manually!" means that
    // the local file is the way.
    firmwareCatalogueUrl(product: ProductKey | number): string;
    firmwareReleases(product: ProductKey | number, answer: { status: number; body: Uint8Array } | null):
        Outcome<{ releases: { label: string; url: string }[] }>;   // label: "Zentrola Pro X v1.2"
    upgradeRequests(product: ProductKey | number): Uint8Array[];   // sent to the running device's port
    // Runs the desktop's upload (connect, erase, blocks, reset) and then sends the reset to the upgrade
    // port as the desktop does after every upload. Resolves with the desktop's result texts. While it runs
    // the module is suspended between polls: hand every message from the upgrade port's input to
    // receive(), and stop with stopUpload(); every other call throws until the promise settles.
    // A failure carries portGone when the upgrade port went away while the upload waited (its text then
    // says so too); the device comes back in its upgrade mode or, once the reset reached it, as itself.
    upload(options: UploadOptions): Promise<Outcome | (Refusal & { portGone: true })>;
    receive(bytes: Uint8Array): void;          // an incoming MIDI message; queued, read by the upload's polls
    stopUpload(): void;                        // the upload ends at its next wait with the stopped text
    readonly uploading: boolean;
}

export interface CoreModuleOptions {
    wasmBinary?: ArrayBuffer | Uint8Array;     // node: hand the .wasm's bytes (node 20's fetch cannot read a file)
    locateFile?(path: string, prefix: string): string;
}

export default function createOmroCore(options?: CoreModuleOptions): Promise<OmroCore>;
