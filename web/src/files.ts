// The map's bytes between the page and the user's files, and the browser's storage between visits. What a
// file holds and whether it loads is the core's; here are only the ways bytes come and go.

const storageKey = "omro.map";

export interface StoredMap { bytes: Uint8Array; fileName: string; unsaved: boolean; }

function toBase64(bytes: Uint8Array): string {
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
}

function fromBase64(text: string): Uint8Array {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

export function storeMap(map: StoredMap): void {
    try {
        localStorage.setItem(storageKey, JSON.stringify({ bytes: toBase64(map.bytes), fileName: map.fileName, unsaved: map.unsaved }));
    } catch {
        // Storage full or switched off: the map then lives for this visit only.
    }
}

export function storedMap(): StoredMap | null {
    try {
        const text = localStorage.getItem(storageKey);
        if (!text) return null;
        const parsed = JSON.parse(text) as { bytes?: unknown; fileName?: unknown; unsaved?: unknown };
        if (typeof parsed.bytes !== "string") return null;
        return { bytes: fromBase64(parsed.bytes), fileName: typeof parsed.fileName === "string" ? parsed.fileName : "",
                 unsaved: parsed.unsaved === true };
    } catch {
        return null;
    }
}

interface SaveFilePickerWindow {
    showSaveFilePicker?(options: {
        suggestedName: string;
        types: { description: string; accept: Record<string, string[]> }[];
    }): Promise<{ name: string; createWritable(): Promise<{ write(data: BlobPart): Promise<void>; close(): Promise<void> }> }>;
}

// Writes BYTES under a name the user chooses where the browser lets a page write files (File System Access),
// as a download of SUGGESTED otherwise. Resolves with the name written, or null when the user cancelled.
export async function saveBytes(bytes: Uint8Array, suggested: string): Promise<string | null> {
    const picker = (window as unknown as SaveFilePickerWindow).showSaveFilePicker;
    const blob = new Blob([bytes], { type: "application/octet-stream" });
    if (picker) {
        try {
            const handle = await picker.call(window, {
                suggestedName: suggested,
                types: [{ description: "Omro mapping", accept: { "application/octet-stream": [".omro"] } }],
            });
            const stream = await handle.createWritable();
            await stream.write(blob);
            await stream.close();
            return handle.name;
        } catch (error) {
            if (error instanceof DOMException && error.name === "AbortError") return null;
            throw error;
        }
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = suggested;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10_000);
    return suggested;
}
