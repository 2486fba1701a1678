// Omro's main panel as a web page: the surface's picture, the message editor, the five commands. It shows
// and forwards; the core module (the desktop's C++) decides every caption, choice, edit, file and transfer.
import type { Control, ModeKey, OmroCore, ProductKey } from "../omro-core.js";
import { ask, choosePort, element, tell } from "./dialogs.js";
import { saveBytes, storedMaps, storeMaps, type MapHistory, type StoredMap } from "./files.js";
import { MapViews } from "./map-views.js";
import { inputNamed, midiFailureText, outputNamed, portNames, requestAccess, sendScheduled } from "./midi.js";
import { keepOfflineCopy } from "./offline.js";
import { drawSurface, labelSurface, nearestControl, type SurfacePicture } from "./surface.js";
import { openFirmwareWizard } from "./wizard.js";

const notEditableTip = "Only User Defined (MCP) mode can be edited.";
const fixedTip = "This control's message is fixed.";
// How many steps of each mode's undo history either way are kept for the next visit.
const historyDepth = 20;

class Panel {
    private picture: SurfacePicture | null = null;
    private pictureProduct: ProductKey | null = null;
    private selected: number | null = null;
    private access: MIDIAccess | null = null;
    private portName = "";
    private touchInput: MIDIInput | null = null;
    private views: MapViews | null = null;
    // The file each mode's map was last loaded from or saved to, which Save proposes for that map.
    private readonly fileNames = new Map<ModeKey, string>();
    // The modes whose maps hold work not yet saved to a file. Kept here, not read from the core alone,
    // since keeping the map in the browser's storage saves it in the core's eyes, and since a map restored
    // from an earlier visit that was never saved then is still unsaved work. Each mode keeps its own map,
    // so an edit of one stays unsaved while another is shown.
    private readonly unsavedModes = new Set<ModeKey>();
    // What the browser's storage keeps of each mode that has been shown, so that a reload or a closed tab
    // loses no mode's work: its map, file name and unsaved mark.
    private readonly keptMaps = new Map<ModeKey, StoredMap>();
    // A save's file chooser is open: a second Save File waits for nothing and does nothing.
    private saving = false;
    // Commands still running, and how many have ended: the panel is aria-busy while one runs, and its
    // data-commands-ended attribute tells a script or a test that a command has acted, whatever it did.
    private running = 0;
    private commandsEnded = 0;

    private readonly modeBox = element<HTMLSelectElement>("control-mode");
    private readonly typeBox = element<HTMLSelectElement>("msg-type");
    private readonly channelBox = element<HTMLSelectElement>("channel");
    private readonly messageBox = element<HTMLSelectElement>("message");

    constructor(private readonly core: OmroCore) {}

    start(): void {
        this.restore();
        element("about-copyright").textContent = this.core.about.copyright;
        element<HTMLAnchorElement>("about-link").href = this.core.about.websiteUrl;
        this.modeBox.replaceChildren(...this.core.modes.map((mode, i) => new Option(`${i + 1}) ${mode.name}`, mode.key)));
        this.views = new MapViews(this.core);
        this.wire();
        this.refresh();
        element("panel").setAttribute("aria-busy", "false");
        element("panel").dataset.commandsEnded = "0";
    }

    // Every mode's map as the last visit left it, with as much of its undo history as was kept: the oldest
    // map kept is loaded with no history before it (else Undo would lead back to the factory map), the
    // later ones as steps of the history, which is then undone to where the user was. A map never saved
    // to a file is still unsaved work.
    private restore(): void {
        const stored = storedMaps();
        if (!stored) return;
        const replays: { mode: ModeKey; map: StoredMap }[] = [];
        for (const map of stored.maps) {
            const loaded = this.core.load(map.history ? map.history.maps[0] : map.bytes, map.fileName || undefined);
            if (!loaded.ok) continue;
            this.keptMaps.set(loaded.mode, { ...map, history: undefined });
            if (map.fileName) this.fileNames.set(loaded.mode, map.fileName);
            if (map.unsaved) this.unsavedModes.add(loaded.mode); else this.unsavedModes.delete(loaded.mode);
            if (map.history) replays.push({ mode: loaded.mode, map });
        }
        this.core.forgetHistory();
        for (const { mode, map } of replays) {
            const history = map.history as MapHistory;
            const later = history.maps.slice(1);
            const replayed = later.every((bytes) => { const step = this.core.load(bytes, map.fileName || undefined); return step.ok && step.mode === mode; });
            if (replayed) for (let i = history.position; i < later.length; ++i) this.core.undo();
            else this.core.load(map.bytes, map.fileName || undefined);
            // As the map now shown is the one kept, it counts as changed no more than the mark says.
            this.core.save();
        }
        if (stored.product === "X" || stored.product === "XS") this.core.setProduct(stored.product);
        if (this.core.modes.some((mode) => mode.key === stored.shown)) this.core.setMode(stored.shown as ModeKey);
    }

    // Every mode's undo history, at most historyDepth steps either way, into the browser's storage with the
    // maps. It is read by walking the history (undo, then redo) and going back to where the user was.
    private keepHistories(): void {
        if (this.core.uploading) return;
        const shown = this.core.state();
        for (const [mode, kept] of this.keptMaps) {
            this.core.setMode(mode);
            const state = this.core.state();
            kept.history = state.canUndo || state.canRedo ? this.walkHistory() : undefined;
        }
        this.core.setMode(shown.mode);
        storeMaps({ shown: shown.mode, product: shown.product, maps: [...this.keptMaps.values()] });
    }

    private walkHistory(): MapHistory | undefined {
        const maps: Uint8Array[] = [];
        const keep = () => { const saved = this.core.save(); if (saved.ok) maps.push(saved.bytes); return saved.ok; };
        let back = 0;
        while (back < historyDepth && this.core.undo()) back++;
        let ok = keep();
        let forward = 0;
        while (forward < back + historyDepth && this.core.redo()) { forward++; ok = keep() && ok; }
        for (let i = back; i < forward; ++i) this.core.undo();
        // The walk saved other maps than the one shown: that one is the map kept, as after every change.
        this.core.save();
        return ok ? { maps, position: back } : undefined;
    }

    private unsaved(mode: ModeKey = this.core.state().mode): boolean {
        const state = this.core.state();
        return this.unsavedModes.has(mode) || (mode === state.mode && state.changed);
    }

    private anyUnsaved(): boolean {
        return this.unsavedModes.size > 0 || this.core.state().changed;
    }

    private wire(): void {
        this.modeBox.addEventListener("change", () => {
            this.core.setMode(this.modeBox.value as Parameters<OmroCore["setMode"]>[0]);
            this.refresh();
        });
        this.typeBox.addEventListener("change", () => this.edit({ type: Number(this.typeBox.value) }));
        this.channelBox.addEventListener("change", () => this.edit({ channel: Number(this.channelBox.value) }));
        this.messageBox.addEventListener("change", () => this.edit({ value: Number(this.messageBox.value) }));
        element("undo-button").addEventListener("click", () => this.undoOrRedo(false));
        element("redo-button").addEventListener("click", () => this.undoOrRedo(true));
        element("product-button").addEventListener("click", () => this.showProduct(this.core.state().product === "X" ? "XS" : "X"));
        element("about-button").addEventListener("click", () => this.showAbout());
        element("load-button").addEventListener("click", () => element<HTMLInputElement>("load-input").click());
        element<HTMLInputElement>("load-input").addEventListener("change", (event) => {
            const input = event.target as HTMLInputElement;
            const file = input.files?.[0];
            input.value = "";
            if (file) void this.command(() => this.loadFile(file));
        });
        element("save-button").addEventListener("click", () => void this.command(() => this.saveFile()));
        element("connect-button").addEventListener("click", () => void this.command(() => this.connect()));
        element("send-button").addEventListener("click", () => void this.command(() => this.sendData()));
        element("firmware-button").addEventListener("click", () => void openFirmwareWizard(this.core, this.access, this.core.state().product));

        document.addEventListener("keydown", (event) => this.keyDown(event));
        // The undo histories are kept when the page is left (closed, reloaded, or hidden, which may be the
        // last the page hears).
        window.addEventListener("pagehide", () => this.keepHistories());
        document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") this.keepHistories(); });
        window.addEventListener("beforeunload", (event) => {
            // The core cannot be asked anything while it uploads, and leaving then is what matters most.
            if (this.core.uploading || this.anyUnsaved()) event.preventDefault();
        });
        this.wireDrop();
    }

    private keyDown(event: KeyboardEvent): void {
        const letter = event.key.toLowerCase();
        const commandKey = (event.ctrlKey || event.metaKey) && !event.altKey;
        if (commandKey && (letter === "s" || letter === "o")) {
            // The page's Save File and Load File, never the browser's "Save page as" or its file opener.
            event.preventDefault();
            if (document.querySelector("dialog[open]")) return;
            if (letter === "s") void this.command(() => this.saveFile());
            else element<HTMLInputElement>("load-input").click();
            return;
        }
        if (document.querySelector("dialog[open]")) return;
        // Also while a selector has the focus: a select has no text of its own to undo.
        if (commandKey && (letter === "z" || letter === "y")) {
            event.preventDefault();
            this.undoOrRedo(letter === "y" || event.shiftKey);
            return;
        }
        const target = event.target instanceof Element ? event.target.closest<SVGGElement>("[data-control-id]") : null;
        if (!target || !this.picture) return;
        const id = Number(target.dataset.controlId);
        if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            this.select(id);
            return;
        }
        const next = nearestControl(this.picture, id, event.key);
        if (next !== null) {
            event.preventDefault();
            this.select(next);
        }
    }

    private wireDrop(): void {
        const mark = element("drop-mark");
        let depth = 0;
        const hasFiles = (event: DragEvent) => event.dataTransfer?.types.includes("Files") ?? false;
        document.addEventListener("dragenter", (event) => { if (hasFiles(event)) { depth++; mark.hidden = false; } });
        document.addEventListener("dragleave", () => { depth = Math.max(0, depth - 1); if (depth === 0) mark.hidden = true; });
        document.addEventListener("dragover", (event) => { if (hasFiles(event)) event.preventDefault(); });
        document.addEventListener("drop", (event) => {
            event.preventDefault();
            depth = 0;
            mark.hidden = true;
            const file = event.dataTransfer?.files[0];
            if (file) void this.command(() => this.loadFile(file));
        });
    }

    private undoOrRedo(redo: boolean): void {
        if (redo) this.core.redo(); else this.core.undo();
        this.refresh();
    }

    private async command(run: () => Promise<unknown>): Promise<void> {
        const panel = element("panel");
        this.running++;
        panel.setAttribute("aria-busy", "true");
        try {
            await run();
        } finally {
            if (--this.running === 0) panel.setAttribute("aria-busy", "false");
            panel.dataset.commandsEnded = String(++this.commandsEnded);
        }
    }

    // Draws the picture anew when the product changed, then writes every caption, the editor and the marks.
    private refresh(): void {
        const state = this.core.state();
        if (this.pictureProduct !== state.product || !this.picture) {
            this.picture = drawSurface(this.core.geometry(), state.product === "XS");
            this.pictureProduct = state.product;
            for (const [id, group] of this.picture.controls) {
                group.addEventListener("click", () => this.select(id));
            }
            element("surface").replaceChildren(this.picture.root);
            if (this.selected !== null && !this.picture.controls.has(this.selected)) this.selected = null;
        }
        const product = this.core.products.find((p) => p.key === state.product);
        element("product-name").textContent = product?.name ?? state.product;
        element("product-button").setAttribute("aria-pressed", String(state.product === "XS"));
        this.modeBox.value = state.mode;
        const shared = this.core.sharedMessages();
        labelSurface(this.picture, this.core.controls(), new Set(shared.flatMap((group) => group.ids)));
        this.showSelection();
        this.showHistory(state.canUndo, state.canRedo);
        if (state.changed) this.unsavedModes.add(state.mode);
        const kept = this.core.save();
        if (kept.ok) {
            // The history kept with it is read anew when the page is left.
            this.keptMaps.set(state.mode, { bytes: kept.bytes, fileName: this.fileNames.get(state.mode) ?? "", unsaved: this.unsavedModes.has(state.mode) });
            storeMaps({ shown: state.mode, product: state.product, maps: [...this.keptMaps.values()] });
        }
        this.views?.update();
    }

    // Undo and Redo enabled as the mode's history allows. A button that is disabled while it has the focus
    // hands it on (to the other one, else to the picture), so that the keyboard never falls to the page.
    private showHistory(canUndo: boolean, canRedo: boolean): void {
        const undo = element<HTMLButtonElement>("undo-button");
        const redo = element<HTMLButtonElement>("redo-button");
        const focused = document.activeElement;
        undo.disabled = !canUndo;
        redo.disabled = !canRedo;
        if (!(focused === undo && !canUndo) && !(focused === redo && !canRedo)) return;
        const other = focused === undo ? redo : undo;
        const control = this.picture?.root.querySelector<SVGGElement>('[data-control-id][tabindex="0"]');
        (other.disabled ? control ?? this.modeBox : other).focus();
    }

    private select(id: number): void {
        this.selected = id;
        this.showSelection();
        this.picture?.controls.get(id)?.focus();
    }

    private showSelection(): void {
        const picture = this.picture;
        if (!picture) return;
        const focusable = this.selected ?? picture.controls.keys().next().value;
        for (const [id, group] of picture.controls) {
            group.setAttribute("aria-pressed", String(id === this.selected));
            group.setAttribute("tabindex", id === focusable ? "0" : "-1");
        }
        const control = this.selected === null ? null : this.core.control(this.selected);
        this.fillEditor(control);
        this.showAlsoSentBy(control);
    }

    private fillEditor(control: Control | null): void {
        const mode = this.core.state().mode;
        element("message-label").textContent = mode === "logic" || mode === "pro-tools" ? "Function" : "Message";
        const boxes = [this.typeBox, this.channelBox, this.messageBox];
        if (!control) {
            for (const box of boxes) { box.replaceChildren(); box.disabled = true; box.title = ""; }
            return;
        }
        const choices = this.core.choices(control.id);
        const tip = control.editable ? "" : mode === "user-defined" ? fixedTip : notEditableTip;
        if (control.hasTypeAndChannel && choices) {
            this.typeBox.replaceChildren(...choices.types.map((t, i) => new Option(`${i + 1}) ${t.label}`, String(t.type))));
            this.typeBox.value = String(control.type);
            this.channelBox.replaceChildren(...choices.channels.map((c) => new Option(String(c), String(c))));
            this.channelBox.value = String(control.channel);
        } else {
            this.typeBox.replaceChildren();
            this.channelBox.replaceChildren();
        }
        this.messageBox.replaceChildren(...(choices?.values ?? []).map((v, k) => new Option(`${k}) ${v.label}`, String(v.value))));
        this.messageBox.value = String(control.value);
        for (const box of boxes) {
            box.disabled = !control.editable;
            box.title = tip;
        }
    }

    private showAlsoSentBy(control: Control | null): void {
        const others: string[] = [];
        if (control) {
            for (const group of this.core.sharedMessages()) {
                if (!group.ids.includes(control.id)) continue;
                for (const id of group.ids) if (id !== control.id) others.push(this.core.control(id)?.name ?? String(id));
            }
        }
        const line = element("also-sent-by");
        line.textContent = others.length ? "Also sent by: " + others.join(", ") : "";
        line.title = line.textContent;
    }

    private edit(change: { type?: number; channel?: number; value?: number }): void {
        if (this.selected === null) return;
        const result = this.core.setControl(this.selected, change);
        if (!result.ok) void tell("Edit", result.error);
        this.refresh();
    }

    private showProduct(product: ProductKey): void {
        this.core.setProduct(product);
        this.refresh();
    }

    private showAbout(): void {
        const box = element<HTMLDialogElement>("about-box");
        box.showModal();
    }

    // Asks before a mode's unsaved work is replaced: true when it may go (saved or discarded). The map a
    // load replaces is the file's own mode's, which need not be the one shown; Save shows that map first,
    // so that it is the one written.
    private async mayReplaceWork(mode: ModeKey, modeName: string): Promise<boolean> {
        if (!this.unsaved(mode)) return true;
        const answer = await ask("Unsaved Mapping",
            `The ${modeName} mapping has changed since it was last loaded or saved. Save it?`,
            ["Save", "Discard", "Cancel"] as const);
        if (answer === "Cancel") return false;
        if (answer === "Discard") return true;
        if (mode !== this.core.state().mode) {
            this.core.setMode(mode);
            this.refresh();
        }
        return await this.saveFile();
    }

    private async loadFile(file: File): Promise<void> {
        // The core cannot be asked anything while it uploads (a file dropped on the wizard).
        if (this.core.uploading) {
            await tell("Load Mapping", `${file.name}: a mapping cannot be loaded while the firmware upgrade runs. Load it again once the upgrade has ended.`);
            return;
        }
        const bytes = new Uint8Array(await file.arrayBuffer());
        // A file that will not load replaces nothing: no question, the load says why.
        const target = this.core.fileMode(bytes, file.name);
        if (target.ok && !await this.mayReplaceWork(target.mode, target.modeName)) return;
        const result = this.core.load(bytes, file.name);
        if (result.ok) {
            this.fileNames.set(result.mode, file.name);
            this.unsavedModes.delete(result.mode);
        } else {
            void tell("Load Mapping", result.error);
        }
        this.refresh();
    }

    private async saveFile(): Promise<boolean> {
        if (this.saving) return false;
        this.saving = true;
        try {
            return await this.saveShownMap();
        } finally {
            this.saving = false;
        }
    }

    private async saveShownMap(): Promise<boolean> {
        const saved = this.core.save();
        if (!saved.ok) {
            await tell("Save Mapping", saved.error);
            return false;
        }
        const suggested = this.fileNames.get(this.core.state().mode) || `${this.core.state().mode}.omro`;
        try {
            const written = await saveBytes(saved.bytes, suggested);
            if (written === null) return false;
            this.fileNames.set(this.core.state().mode, written);
            this.unsavedModes.delete(this.core.state().mode);
            this.refresh();
            return true;
        } catch (error) {
            await tell("Save Mapping", `Could not save current mapping to disk\n${error instanceof Error ? error.message : String(error)}`);
            return false;
        }
    }

    private showConnection(text: string): void {
        element("connection").textContent = text;
        element("connection").title = text;
    }

    private async connect(): Promise<void> {
        const access = this.access ?? await requestAccess();
        if (typeof access === "string") {
            this.showConnection(midiFailureText[access]);
            await tell("Connect", midiFailureText[access]);
            return;
        }
        if (!this.access) {
            this.access = access;
            access.addEventListener("statechange", () => this.portsChanged());
        }
        const names = portNames(access).filter((name) => this.core.identifyProduct(name).identified);
        const chosen = await choosePort("Select your device", names, "Connect",
            "No MIDI port names the surface: plug it in, then click Connect again.");
        if (!chosen) return;
        this.portName = chosen;
        const model = this.core.surfaceModelOfPort(chosen);
        if (model) {
            if (model !== this.core.state().product) this.showProduct(model);
            const name = this.core.products.find((p) => p.key === model)?.name ?? model;
            this.showConnection(`Connected: ${name}`);
            element("connection").title = `"${chosen}" is a ${name}: the editor shows that model`;
        } else {
            this.showConnection("");
        }
        this.listenTo(inputNamed(access, chosen));
    }

    // Touch-to-find: a control touched on the surface is selected on the picture, and every control that
    // sends the same message flashes.
    private listenTo(input: MIDIInput | null): void {
        this.touchInput?.removeEventListener("midimessage", this.touched);
        this.touchInput = input;
        input?.addEventListener("midimessage", this.touched);
    }

    private readonly touched = (event: Event): void => {
        const data = (event as MIDIMessageEvent).data;
        // The core cannot be asked while it uploads; the surface is in its bootloader then anyway.
        if (!data || this.core.uploading || document.querySelector("dialog[open]")) return;
        const found = this.core.touchedControls(data);
        if (!found.length) return;
        this.select(found[0]);
        for (const id of found) {
            const group = this.picture?.controls.get(id);
            group?.classList.remove("touched");
            void group?.getBoundingClientRect();
            group?.classList.add("touched");
        }
    };

    private portsChanged(): void {
        if (!this.access || !this.portName) return;
        if (!outputNamed(this.access, this.portName)) {
            this.showConnection(`"${this.portName}" is gone: plug the surface in again, then click Connect.`);
        }
    }

    private async sendData(): Promise<void> {
        const output = this.access && this.portName ? outputNamed(this.access, this.portName) : null;
        if (!this.portName || !output) {
            const reason = !this.portName ? "No device selected\nClick Connect to choose the surface."
                                          : `${this.portName}: device does not exist\nPlug the surface in again, then click Connect.`;
            await tell("Send Mapping", reason);
            return;
        }
        const fits = this.core.checkPortFitsSurfaceModel(this.portName);
        const transfer = fits.ok ? this.core.transfer() : fits;
        if (!transfer.ok) {
            await tell("Send Mapping", transfer.error);
            return;
        }
        const button = element<HTMLButtonElement>("send-button");
        button.disabled = true;
        try {
            await sendScheduled(output, transfer.messages);
        } catch {
            await tell("Send Mapping", `${this.portName}: device does not exist\nThe surface went away while the map was sent: plug it in again, click Connect, then Send Data again.`);
            return;
        } finally {
            button.disabled = false;
        }
        const sharing = this.core.sharedMessages().reduce((sum, group) => sum + group.ids.length, 0);
        await tell("Send Mapping", sharing === 0 ? "Done!"
            : `Done!\n\n${sharing} controls share a message with another control (marked on the picture).`);
    }
}

async function startPage(): Promise<void> {
    keepOfflineCopy();
    try {
        const url = new URL("./omro-core.js", import.meta.url).href;
        const module = (await import(url)) as { default: () => Promise<OmroCore> };
        const core = await module.default();
        new Panel(core).start();
    } catch (error) {
        element("surface").textContent = `Omro could not start in this browser: ${error instanceof Error ? error.message : String(error)}`;
    }
}

void startPage();
