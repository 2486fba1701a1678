// The firmware upgrade wizard in the page.
import type { OmroCore, ProductKey } from "../omro-core.js";
import { tell } from "./dialogs.js";

export async function openFirmwareWizard(_core: OmroCore, _access: MIDIAccess | null, _product: ProductKey): Promise<void> {
    await tell("Firmware Upgrade", "The firmware upgrade is not in the page yet: use the desktop editor or omro-cli upgrade.");
}
