// The firmware upgrade wizard in the page: the desktop's five steps (Connect, Erase, Activate, Select
// Version, Upgrade) with its texts, which come from the core, over Web MIDI; the releases come from the
// firmware server through the page's fetch, or the image from a local file. Which port is which product,
// which requests enter the upgrade mode, whether an image fits and the whole upload with its reset are the
// core's.
import type { OmroCore, ProductKey, WizardTexts } from "../omro-core.js";
import { ask, choosePort, element, tell } from "./dialogs.js";
import { inputNamed, midiFailureText, outputNamed, requestAccess } from "./midi.js";

const imageDownloadDeadlineMs = 60_000;
const catalogueDeadlineMs = 10_000;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

class FirmwareWizard {
    private step = -1;
    private busy = false;
    // How many steps have ended, on the wizard as data-steps-ended: a script or a test can tell a step has
    // acted on the user's choice (its dialogs answer before the step goes on).
    private stepsEnded = 0;
    private product: ProductKey | number;
    private deviceName = "";
    private upgradePortName = "";
    private image: { fileName: string; bytes: Uint8Array } | null = null;
    private readonly buttons: HTMLButtonElement[] = [];
    private readonly box = element<HTMLDialogElement>("wizard");
    private readonly texts: WizardTexts;

    constructor(private readonly core: OmroCore, private readonly access: MIDIAccess, private readonly launchProduct: ProductKey) {
        this.product = launchProduct;
        this.texts = core.wizardTexts;
        element("wizard-status").textContent = this.texts.progressHeading;
        element("wizard-note-label").textContent = this.texts.noteLabel;
        element("wizard-note").textContent = this.texts.note;
        const list = element("wizard-steps");
        list.replaceChildren(...this.texts.steps.map((step, i) => {
            const item = document.createElement("li");
            const button = document.createElement("button");
            button.type = "button";
            button.textContent = step.name;
            button.setAttribute("aria-describedby", `wizard-step-${i}`);
            button.addEventListener("click", () => void this.run(i));
            const text = document.createElement("span");
            text.id = `wizard-step-${i}`;
            text.textContent = `Step ${i + 1}: ${step.text}`;
            this.buttons.push(button);
            item.append(button, text);
            return item;
        }));
        element("wizard-close").onclick = () => this.box.close();
        element("wizard-stop").onclick = () => this.core.stopUpload();
        // Escape would leave the device half written: closing waits for the upload's end.
        this.box.oncancel = (event) => { if (this.core.uploading) event.preventDefault(); };
        this.setTitleSuffix("");
        this.setStep(-1);
        this.box.dataset.stepsEnded = "0";
    }

    open(): void {
        this.box.showModal();
    }

    private setTitleSuffix(text: string): void {
        element("wizard-title").textContent = text ? `${this.texts.title}: ${text}` : this.texts.title;
    }

    private setStatus(text: string): void {
        element("wizard-status").textContent = text;
    }

    private setProgress(fraction: number): void {
        element<HTMLProgressElement>("wizard-progress").value = fraction;
    }

    private setStep(step: number): void {
        this.step = step;
        this.setProgress(step < 0 ? 0 : (step + 1) / 5);
        this.enableSteps();
    }

    private enableSteps(all = true): void {
        const open = this.step < 0 ? 1 : this.step + 2;
        this.buttons.forEach((button, i) => { button.disabled = !all || this.busy || i >= open; });
    }

    private inputNames(): string[] {
        const names = new Set<string>();
        for (const input of this.access.inputs.values()) if (input.state !== "disconnected" && input.name?.trim()) names.add(input.name);
        return [...names];
    }

    private async run(step: number): Promise<void> {
        if (this.busy) return;
        this.busy = true;
        this.enableSteps();
        try {
            await [() => this.connect(), () => this.erase(), () => this.activate(), () => this.selectVersion(), () => this.upgrade()][step]();
        } finally {
            this.busy = false;
            this.enableSteps();
            this.box.dataset.stepsEnded = String(++this.stepsEnded);
        }
    }

    private async connect(): Promise<void> {
        this.deviceName = "";
        this.setStep(-1);
        const name = await choosePort(this.texts.deviceChooserTitle, this.inputNames(), "OK", "No MIDI device found: connect the device, then click Connect again.");
        if (!name) { this.setTitleSuffix(""); return; }
        this.deviceName = name;
        const choice = this.core.connectChoice(name, this.launchProduct);
        // A port that names no product (the note advises "USB Audio Device") is the launcher's product on
        // the user's word.
        const taken = choice.kind === "identified"
            || (choice.kind === "unnamed-device" && await ask(this.texts.title, choice.question ?? "", ["OK", "Cancel"] as const) === "OK");
        if (taken) {
            this.product = choice.product;
            this.setTitleSuffix(choice.productName);
            this.setStep(0);
            return;
        }
        this.product = this.launchProduct;
        this.deviceName = "";
        await tell(this.texts.title, choice.kind === "in-upgrade-mode" ? this.texts.alreadyInUpgradeMode : this.texts.notUpgradable);
    }

    private async erase(): Promise<void> {
        this.setStep(0);
        const output = outputNamed(this.access, this.deviceName);
        if (!output) return;
        for (const request of this.core.upgradeRequests(this.product)) output.send(request);
        this.setStep(1);
        await sleep(1300);
    }

    private async activate(): Promise<void> {
        this.setStep(1);
        await sleep(500);
        const name = await choosePort(this.texts.deviceChooserTitle, this.inputNames(), "OK", "No MIDI device found.");
        if (!name) return;
        if (!this.core.isUpgradePortName(name)) {
            await tell(this.texts.wrongUpgradePortTitle, this.texts.wrongUpgradePort);
            return;
        }
        if (!inputNamed(this.access, name) || !outputNamed(this.access, name)) {
            await tell(this.texts.portsNotOpenTitle, this.texts.portsNotOpen + name);
            return;
        }
        this.upgradePortName = name;
        this.setStep(2);
    }

    // The server's releases for the product, or a local file: when the server cannot be asked (or refuses
    // the page's origin, which a browser does not tell apart) it says so, and the file chooser follows.
    private async selectVersion(): Promise<void> {
        this.setStep(2);
        let answer: { status: number; body: Uint8Array } | null = null;
        try {
            const response = await fetch(this.core.firmwareCatalogueUrl(this.product), { signal: AbortSignal.timeout(catalogueDeadlineMs) });
            answer = { status: response.status, body: new Uint8Array(await response.arrayBuffer()) };
        } catch {
            answer = null;
        }
        const read = this.core.firmwareReleases(this.product, answer);
        if (read.ok) {
            const labels = read.releases.map((release) => release.label);
            const chosen = await choosePort(this.texts.releaseChooserTitle, [...labels, this.texts.localFileChoice], "OK", "");
            if (!chosen) return;
            const release = read.releases[labels.indexOf(chosen)];
            if (release) {
                await this.download(release.url);
                return;
            }
        } else if (read.error !== this.texts.noMatchingFirmware) {
            await tell(this.texts.steps[3].name, `${read.error}\n${this.texts.serverFailureAdvice}`);
        }
        await this.loadFile();
    }

    private async download(url: string): Promise<void> {
        let bytes: Uint8Array | null = null;
        try {
            const response = url ? await fetch(url, { signal: AbortSignal.timeout(imageDownloadDeadlineMs) }) : null;
            if (response?.ok) bytes = new Uint8Array(await response.arrayBuffer());
        } catch {
            bytes = null;
        }
        if (!bytes) {
            await tell(this.texts.downloadFailedTitle, this.texts.downloadFailed);
            return;
        }
        const fileName = decodeURIComponent(new URL(url).pathname.split("/").pop() || "") || this.texts.downloadedImageName;
        await this.takeImage(fileName, bytes);
    }

    private async loadFile(): Promise<void> {
        const input = element<HTMLInputElement>("firmware-input");
        const file = await new Promise<File | null>((resolve) => {
            input.value = "";
            input.onchange = () => resolve(input.files?.[0] ?? null);
            input.oncancel = () => resolve(null);
            input.click();
        });
        if (!file) return;
        await this.takeImage(file.name, new Uint8Array(await file.arrayBuffer()));
    }

    // Refused now, while another image can still be chosen, rather than by the upload.
    private async takeImage(fileName: string, bytes: Uint8Array): Promise<void> {
        const check = this.core.checkFirmwareImage(this.product, fileName.toLowerCase(), bytes);
        if (!check.ok) {
            await tell(this.texts.imageRefusedTitle, check.error);
            return;
        }
        this.image = { fileName, bytes };
        this.setStep(3);
    }

    private async upgrade(): Promise<void> {
        const input = inputNamed(this.access, this.upgradePortName);
        const output = outputNamed(this.access, this.upgradePortName);
        if (!this.image || !input || !output) {
            await tell(this.texts.uploadFailedTitle, this.texts.portsNotOpen + this.upgradePortName);
            return;
        }
        this.setStep(3);
        this.enableSteps(false);
        const stop = element<HTMLButtonElement>("wizard-stop");
        const close = element<HTMLButtonElement>("wizard-close");
        stop.hidden = false;
        close.disabled = true;
        const listen = (event: Event) => {
            const data = (event as MIDIMessageEvent).data;
            if (data) this.core.receive(data);
        };
        input.addEventListener("midimessage", listen);
        let result;
        try {
            result = await this.core.upload({
                product: this.product, portName: this.upgradePortName, fileName: this.image.fileName, image: this.image.bytes,
                // At once, without a stamp: the core waits out its own pauses before it sends, and a burst
                // stamped with the times it was sent at is a burst of equal and passed stamps, which the
                // browser may reorder.
                send: (bytes) => output.send(bytes),
                isConnected: () => input.state !== "disconnected" && output.state !== "disconnected",
                onProgress: (value, total) => this.setProgress(0.8 + 0.2 * value / total),
                onStatus: (text) => this.setStatus(text),
            });
        } finally {
            input.removeEventListener("midimessage", listen);
            stop.hidden = true;
            close.disabled = false;
        }
        this.setStatus(this.texts.title);
        // As the desktop: a device whose port went away comes back in its upgrade mode, where Connect would
        // refuse it, so the run goes on from Activate (which finds the port by its name again), Erase at
        // hand for one that comes back as itself.
        const portGone = !result.ok && "portGone" in result && result.portGone;
        if (result.ok) {
            await tell(this.texts.uploadSucceededTitle, this.texts.uploadSucceeded);
            this.setStep(4);
        } else {
            await tell(this.texts.uploadFailedTitle, portGone ? `${result.error}\n${this.texts.portGoneAdvice}` : result.error);
        }
        this.setStep(portGone ? 1 : -1);
        if (!portGone) this.deviceName = "";
        this.upgradePortName = "";
    }
}

export async function openFirmwareWizard(core: OmroCore, known: MIDIAccess | null, product: ProductKey): Promise<MIDIAccess | null> {
    const access = known ?? await requestAccess();
    if (typeof access === "string") {
        await tell(core.wizardTexts.title, midiFailureText[access]);
        return null;
    }
    if (await ask(core.wizardTexts.startWarningTitle, core.wizardTexts.startWarning, ["OK", "Cancel"] as const) !== "OK") return access;
    new FirmwareWizard(core, access, product).open();
    return access;
}
